#include "core/wholefile.h"

#include <QSaveFile>

namespace {

bool writeWhole(const QString& path, QIODevice::OpenMode textMode, const std::function<bool(QIODevice*)>& write,
                QString* error)
{
    // Unbuffered, so that a full disk fails the write itself: Qt 5's
    // QSaveFile does not notice a flush that fails inside commit(), and
    // would put an empty file in the old one's place.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | textMode) && write(&file);
    if (!written && error)
        *error = file.errorString(); // commit() would replace it
    // Without a commit the new file goes when file does, and the old one stays.
    if (!written || file.commit())
        return written;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error, bool asText)
{
    return writeWhole(path, asText ? QIODevice::Text : QIODevice::NotOpen,
                      [&bytes](QIODevice* file) { return file->write(bytes) == bytes.size(); }, error);
}

bool writeWholeFile(const QString& path, const std::function<bool(QIODevice*)>& write, QString* error)
{
    return writeWhole(path, QIODevice::NotOpen, write, error);
}
