#include "app/applicationlook.h"

#include "app/applicationstyle.h"
#include "core/startuptrace.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QStyleFactory>

namespace {

// The font straight from the program's resources: stored uncompressed, it is
// read in place rather than copied, which a start would otherwise pay for.
int addResourceFont(const QString& path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), int(resource.size())));
    return QFontDatabase::addApplicationFont(path);
}

} // namespace

void applyApplicationLook()
{
    const int fontId = addResourceFont(QStringLiteral(":/assets/DejaVuSans.ttf"));
    if (fontId != -1) {
        QFont font(QFontDatabase::applicationFontFamilies(fontId).value(0));
        font.setPointSize(12);
        QApplication::setFont(font);
    }
    // Icons then take the sharper of their pictures on a scaled screen
    // instead of stretching the smaller one.
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setStyle(new ApplicationStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QFile styleSheet(QStringLiteral(":/assets/style.qss"));
    if (styleSheet.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = styleSheet.readAll();
        qApp->setStyleSheet(QString::fromLatin1(bytes.constData()));
        styleSheet.close();
    }
    StartupTrace::mark("font, style and style sheet");
}
