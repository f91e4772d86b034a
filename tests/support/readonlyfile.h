#pragma once

#include <QString>

// A file that nobody can write, root included: the file bound over itself
// on a read-only mount, undone when this goes. Needs root, as CI runs;
// elsewhere isReadOnly() is false and the test skips. A program must open
// the file after this to meet the read-only mount.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isReadOnly() const { return m_readOnly; }
    QString error() const { return m_error; }

private:
    QByteArray m_path;
    bool m_bound = false;
    bool m_readOnly = false;
    QString m_error;
};
