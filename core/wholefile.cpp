#include "core/wholefile.h"

#include <QSaveFile>

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error, bool asText)
{
    // Unbuffered, so that a full disk fails the write itself: Qt 5's
    // QSaveFile does not notice a flush that fails inside commit(), and
    // would put an empty file in the old one's place.
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (asText)
        mode |= QIODevice::Text;
    QSaveFile file(path);
    const bool written = file.open(mode) && file.write(bytes) == bytes.size();
    if (!written && error)
        *error = file.errorString(); // commit() would replace it
    // Without a commit the new file goes when file does, and the old one stays.
    if (!written || file.commit())
        return written;
    if (error)
        *error = file.errorString();
    return false;
}
