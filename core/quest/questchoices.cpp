/*
 * Maps QuestChoices to and from quest.json through two tables that pair each JSON key with a
 * pointer to a member. Equality, writing and reading all walk the same tables. A member added to
 * the struct therefore takes part in none of them until its key is listed.
 */
#include "core/quest/questchoices.h"

#include <QJsonValue>

namespace {

// The keys of quest.json. "fovlevel" holds the Dynamic Foveation box and
// "dynamicfov" the Foveation level box: files written so far pair them so.
struct IndexKey {
    const char* key;
    // A pointer to an int member; choices.*value reaches that field in a given object.
    int QuestChoices::*value;
};
const IndexKey indexKeys[] = {
    {"power", &QuestChoices::power},
    {"proximity", &QuestChoices::proximity},
    {"guardian", &QuestChoices::guardian},
    {"cpu", &QuestChoices::cpuLevel},
    {"gpu", &QuestChoices::gpuLevel},
    {"refresh", &QuestChoices::refresh},
    {"exper", &QuestChoices::experimental},
    {"texture", &QuestChoices::texture},
    {"recording", &QuestChoices::captureSize},
    {"fovlevel", &QuestChoices::dynamicFoveation},
    {"dynamicfov", &QuestChoices::foveationLevel},
    {"ratecap", &QuestChoices::fullRateCapture},
    {"chromatic", &QuestChoices::chromatic},
};

struct TextKey {
    const char* key;
    QString QuestChoices::*value;
};
// The free-text fields, written and read as JSON strings.
const TextKey textKeys[] = {
    {"customCaptureHeight", &QuestChoices::captureHeight},
    {"customCaptureWidth", &QuestChoices::captureWidth},
    {"customTextureHeight", &QuestChoices::textureHeight},
    {"customTextureWidth", &QuestChoices::textureWidth},
    {"custombitrate", &QuestChoices::captureBitrate},
    {"fovdown", &QuestChoices::fovDown},
    {"fovup", &QuestChoices::fovUp},
    {"fovout", &QuestChoices::fovOut},
    {"fovin", &QuestChoices::fovIn},
};

} // namespace

bool QuestChoices::operator==(const QuestChoices& other) const
{
    for (const IndexKey& index : indexKeys) {
        // Compares member by member through the tables, index fields first, and stops at the first
        // difference.
        if (this->*index.value != other.*index.value)
            return false;
    }
    for (const TextKey& text : textKeys) {
        if (this->*text.value != other.*text.value)
            return false;
    }
    return true;
}

QJsonObject questChoicesToJson(const QuestChoices& choices)
{
    QJsonObject object;
    for (const IndexKey& index : indexKeys)
        object.insert(QLatin1String(index.key), choices.*index.value);
    for (const TextKey& text : textKeys)
        object.insert(QLatin1String(text.key), choices.*text.value);
    return object;
}

QuestChoices questChoicesFromJson(const QJsonObject& object)
{
    QuestChoices choices;
    for (const IndexKey& index : indexKeys)
        choices.*index.value = object.value(QLatin1String(index.key)).toInt();
    for (const TextKey& text : textKeys)
        choices.*text.value = object.value(QLatin1String(text.key)).toString();
    return choices;
}
