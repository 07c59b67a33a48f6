/*
 * Builds the about window and fills it each time it loads. The constructor lays out empty labels,
 * Load puts in the version and owner texts held by appshell plus the build number from the macros
 * below, and Ok leaves through the form stack.
 */
#include "programs/Common/frmAbout.h"

#include "appshell/modDispatch.h"
#include "appshell/modSrvMain.h"
#include "platform/ui/Twips.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef VELOR_VERSION_MAJOR
// Each of the three parts has its own guard, so a build may define some of them and leave the rest
// at these defaults.
#define VELOR_VERSION_MAJOR 8
#endif
#ifndef VELOR_VERSION_MINOR
#define VELOR_VERSION_MINOR 0
#endif
#ifndef VELOR_VERSION_REVISION
#define VELOR_VERSION_REVISION 0
#endif

namespace programs {

namespace {

// One sunken grey box for an owner value, still empty. The parent given owns it, and the minimum
// width keeps short values from shrinking the column.
QLabel* MakeOwnerBox(QWidget* parent, const QString& name)
{
    auto* box = new QLabel(parent);
    box->setObjectName(name);
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
    box->setAutoFillBackground(true);
    box->setStyleSheet(QStringLiteral("background-color: #c0c0c0;"));
    box->setMinimumWidth(platform::ui::TwipsToPixels(4200));
    return box;
}

} // namespace

// The parts are joined as plain numbers without padding: 8, 2 and 13 give "8.2.13".
QString BuildVersionText()
{
    return QString::number(VELOR_VERSION_MAJOR) + QLatin1Char('.') + QString::number(VELOR_VERSION_MINOR) +
           QLatin1Char('.') + QString::number(VELOR_VERSION_REVISION);
}

frmAbout::frmAbout() : Form(QStringLiteral("frmAbout"))
{
    setCaption(QStringLiteral("VELOR - About "));
    // With the control box and both window buttons off, cmdOK is the button the window offers for
    // leaving it.
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* outer = new QVBoxLayout(this);
    auto* product = new QLabel(QStringLiteral("VELOR"), this);
    QFont large = product->font();
    large.setBold(true);
    large.setItalic(true);
    large.setPointSizeF(large.pointSizeF() * 2.0);
    product->setFont(large);
    outer->addWidget(product);

    auto* versions = new QGridLayout;
    versions->addWidget(new QLabel(QStringLiteral("VELOR Version "), this), 0, 0);
    lblVersion_Number = new QLabel(this);
    lblVersion_Number->setObjectName(QStringLiteral("lblVersion_Number"));
    versions->addWidget(lblVersion_Number, 0, 1);
    versions->addWidget(new QLabel(QStringLiteral("Revision"), this), 1, 0);
    lblRevision_Number = new QLabel(this);
    lblRevision_Number->setObjectName(QStringLiteral("lblRevision_Number"));
    versions->addWidget(lblRevision_Number, 1, 1);
    versions->setColumnStretch(2, 1);
    outer->addLayout(versions);

    auto* owner = new QGroupBox(QStringLiteral("This copy of VELOR is registered to:"), this);
    auto* ownerGrid = new QGridLayout(owner);
    // Each row pairs a caption with the address of the member that will hold its box, so the loop
    // can set lblName, lblCompany and lblAddress. The names array below must keep the same order,
    // and the loop's count of 3 must grow with both.
    const std::pair<const char*, QLabel**> rows[] = {
        {"Name", &lblName}, {"Business Name", &lblCompany}, {"Address", &lblAddress}};
    const char* const names[] = {"lblName", "lblCompany", "lblAddress"};
    for (int i = 0; i < 3; ++i) {
        ownerGrid->addWidget(new QLabel(QString::fromLatin1(rows[i].first), owner), i, 0);
        *rows[i].second = MakeOwnerBox(owner, QString::fromLatin1(names[i]));
        ownerGrid->addWidget(*rows[i].second, i, 1);
    }
    outer->addWidget(owner);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdOK->setMinimumWidth(platform::ui::TwipsToPixels(1200));
    buttons->addWidget(cmdOK);
    outer->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    resize(platform::ui::TwipsToPixels(6600), platform::ui::TwipsToPixels(4200));
}

// The owner texts are read here and not in the constructor, so a form that is loaded again shows
// their present values.
void frmAbout::Load()
{
    lblVersion_Number->setText(appshell::txtProgramVersion);
    // This label gets the whole build version, not just the revision part; the label above it
    // shows the program version text kept by appshell.
    lblRevision_Number->setText(BuildVersionText());
    lblName->setText(appshell::txtOwnerName);
    lblCompany->setText(appshell::txtOwnerCompany);
    lblAddress->setText(appshell::txtOwnerAddress);
}

void frmAbout::cmdOK_Click()
{
    // The window is closed through the form stack so that the form below it is resumed.
    appshell::CloseFormAndResume();
}

} // namespace programs
