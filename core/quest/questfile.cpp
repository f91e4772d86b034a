#include "core/quest/questfile.h"

#include "core/programlog.h"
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
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QuestFileState::Kept;
    *choices = questChoicesFromJson(document.object());
    return QuestFileState::Read;
}

bool writeQuestFile(const QString& dataDir, const QuestChoices& choices)
{
    const QString path = questFilePath(dataDir);
    QFile temporary(path + QStringLiteral(".tmp"));
    if (!writeJsonFile(temporary, questChoicesToJson(choices)))
        return false;
    if (replaceFile(temporary.fileName(), path))
        return true;
    logfile(QStringLiteral("Failed to replace quest.json with quest.json.tmp"));
    temporary.remove();
    return false;
}
