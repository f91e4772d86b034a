/*
 * Builds the About dialog in code as a fixed-size column: the version line, the home page link, a
 * donate button, a funding note and Close. The caller fills the version line afterwards through
 * setVersionText. The link and the donate button both hand their addresses to the program's prompt
 * object rather than opening pages themselves.
 */
#include "dialogs/dialog2.h"

#include "core/net/webaddresses.h"
#include "core/prompt.h"
#include "dialogs/dialogkeys.h"
#include "dialogs/resourceicon.h"

#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

Dialog2::Dialog2(QWidget* parent)
    : QDialog(parent)
{
    // Clearing this hint drops the title bar's question-mark button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral("About"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The rows below need 280 px: at 250 the labels overlap and Close
    // touches the donation line.
    setFixedSize(300, 280);

    auto* layout = new QVBoxLayout(this);
    // The labels below are 280 px wide: the fixed width of 300 less the 10 px left and right
    // margins.
    layout->setContentsMargins(10, 20, 10, 20);
    layout->setSpacing(10);

    versionLabel = new QLabel(this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    // Plain text, so whatever setVersionText passes is shown as written and is never read as
    // markup.
    versionLabel->setTextFormat(Qt::PlainText);
    versionLabel->setFont(QFont(QStringLiteral("Arial"), 16));
    versionLabel->setAlignment(Qt::AlignCenter);
    versionLabel->setFixedSize(280, 50);
    layout->addWidget(versionLabel);

    // The link opens through the prompt, like every other page the program opens.
    const QString site = WebAddresses::homePage();
    linkLabel = new QLabel(this);
    linkLabel->setObjectName(QStringLiteral("linkLabel"));
    linkLabel->setTextFormat(Qt::RichText);
    // The address is escaped both in the href and in the shown text, so an ampersand or a quote in
    // it cannot break the anchor.
    linkLabel->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(site.toHtmlEscaped(), site.toHtmlEscaped()));
    // With external opening off, a click only emits linkActivated, which the lambda below forwards
    // to the prompt.
    linkLabel->setOpenExternalLinks(false);
    linkLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    linkLabel->setAlignment(Qt::AlignCenter);
    linkLabel->setFixedSize(280, 50);
    connect(linkLabel, &QLabel::linkActivated, this,
            [](const QString& link) { Prompt::instance().openUrl(QUrl(link)); });
    layout->addWidget(linkLabel);

    donateButton = new QPushButton(this);
    donateButton->setObjectName(QStringLiteral("donateButton"));
    donateButton->setFlat(true);
    donateButton->setAccessibleName(QStringLiteral("Donate"));
    const QIcon image = resourceIcon(QStringLiteral(":/assets/donate.png"));
    donateButton->setIcon(image);
    // The icon takes the picture's size kept within 147 x 47, then fits it into 90 x 36 with its
    // shape kept. A 147 x 47 picture gives 90 x 28, which with 2 px of margin and 2 px of padding
    // on each side fits the 100 x 40 button.
    donateButton->setIconSize(image.actualSize(QSize(147, 47)).scaled(90, 36, Qt::KeepAspectRatio));
    donateButton->setFixedSize(100, 40);
    donateButton->setStyleSheet(QStringLiteral("QPushButton { margin: 2px; padding: 2px; }"));
    layout->addWidget(donateButton, 0, Qt::AlignHCenter);

    fundLabel = new QLabel(QStringLiteral("Donations fund morvane's development!"), this);
    fundLabel->setObjectName(QStringLiteral("fundLabel"));
    fundLabel->setAlignment(Qt::AlignCenter);
    fundLabel->setFixedSize(280, 50);
    fundLabel->setWordWrap(true);
    layout->addWidget(fundLabel);

    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setFixedSize(80, 30);
    layout->addWidget(closeButton, 0, Qt::AlignHCenter);
    layout->addStretch();

    // Called after every button exists, because it clears auto-default only on the push buttons
    // already in the window.
    makeEnterButton(closeButton);
    connect(donateButton, &QPushButton::clicked, this, &Dialog2::on_donate_clicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

void Dialog2::setVersionText(const QString& text)
{
    versionLabel->setText(text);
}

void Dialog2::on_donate_clicked()
{
    Prompt::instance().openUrl(QUrl(WebAddresses::donationPage()));
}
