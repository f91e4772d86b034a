/*
 * Reads and writes quest.json in the data folder, turning its JSON object into QuestChoices and
 * back. Reading creates the file with the defaults when it is missing.
 */
#include "core/quest/questfile.h"

#include "core/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

QString questFilePath(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("quest.json"));
}

QuestFileState readQuestFile(const QString& dataDir, QuestChoices* choices)
{
    *choices = QuestChoices();
    const QString path = questFilePath(dataDir);
    if (!QFileInfo::exists(path)) {
        writeQuestFile(dataDir, *choices);
        return QuestFileState::Created;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QuestFileState::Kept;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A parse error or a top-level array leaves the file as it is; it is not overwritten with
    // defaults.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QuestFileState::Kept;
    *choices = questChoicesFromJson(document.object());
    return QuestFileState::Read;
}

bool writeQuestFile(const QString& dataDir, const QuestChoices& choices, QString* error)
{
    return writeJsonFile(questFilePath(dataDir), questChoicesToJson(choices), error);
}
