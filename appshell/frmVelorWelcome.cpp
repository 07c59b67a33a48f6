/*
 * Shows the welcome window, runs its traffic-light sequence once and then starts the main program.
 * Load fills in the version and owner texts, and the first Activate begins the sequence: yellow,
 * green, unload, start routine. Pictures and lights are drawn only when first shown. Clicks on the
 * Label0 labels arrive through the event filter, since plain labels have no click signal.
 */
#include "appshell/frmVelorWelcome.h"

#include "appshell/WelcomePictures.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointer>

#include <functional>

namespace appshell {

namespace {

QPointer<frmVelorWelcome> instance;

constexpr int kPictureSize = 96; // pixels
constexpr int kLightSize = 72;   // pixels

// A picture drawn the first time it is shown: the window shows one of its three pictures and one light at
// a time, so nothing is drawn before it is seen.
class DrawnWhenShown : public QLabel {
public:
    // The drawing function is only stored here. It runs after the constructor has returned, so
    // whatever it captures must be held by value.
    DrawnWhenShown(QWidget* parent, std::function<QPixmap()> draw) : QLabel(parent), draw_(std::move(draw)) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        // The picture is set before the base class handles the show. Dropping the function
        // afterwards marks the work as done, so hiding and showing again reuses the pixmap.
        if (draw_) {
            setPixmap(draw_());
            draw_ = nullptr;
        }
        QLabel::showEvent(event);
    }

private:
    std::function<QPixmap()> draw_;
};

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    // An empty name leaves the object name unset, as for the labels that go into Label0.
    if (!name.isEmpty()) {
        label->setObjectName(name);
    }
    label->setGeometry(place);
    return label;
}

} // namespace

// The comparison is exact: "P" gives 3 and "S" gives 2, while "p", "P " and an empty command line
// all give 1.
int WelcomePictureIndex(const QString& commandLine)
{
    if (commandLine == QLatin1String("P")) {
        return 3;
    }
    if (commandLine == QLatin1String("S")) {
        return 2;
    }
    return 1;
}

frmVelorWelcome* VelorWelcome()
{
    return instance.data();
}

frmVelorWelcome* CreateVelorWelcome()
{
    // After Unload the pointer is null even if the old window still awaits its deletion, so a new
    // window can be made at once.
    if (!instance) {
        instance = new frmVelorWelcome;
    }
    return instance.data();
}

frmVelorWelcome::frmVelorWelcome() : platform::ui::Form(QStringLiteral("frmVelorWelcome"), Placement::TopLevel)
{
    setCaption(QStringLiteral("V E L O R"));
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);
    const int width = platform::ui::TwipsToPixels(kWidth);
    const int height = platform::ui::TwipsToPixels(kHeight);
    setFixedSize(width, height);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(250, 248, 240));
    setPalette(colours);

    const int right = width - kPictureSize - 16;
    for (int i = 1; i <= 3; ++i) {
        // All three pictures share one place and start hidden, so none is drawn during
        // construction. The index is copied into the function, because the loop variable is gone
        // by the time it runs.
        QLabel* picture =
            picVelor.add(i, new DrawnWhenShown(this, [i] { return DrawWelcomePicture(i, kPictureSize); }));
        picture->setGeometry(right, 16, kPictureSize, kPictureSize);
        picture->hide();
    }
    // A light is half as wide as it is high, 36 by 72, and centred under the 96-pixel picture: (96
    // - 36) / 2 puts it 30 pixels in, and its top is at 16 + 96 + 24 = 136.
    const QRect lightPlace(right + (kPictureSize - kLightSize / 2) / 2, 16 + kPictureSize + 24, kLightSize / 2,
                           kLightSize);
    // Capturing the rectangle by reference works because this helper is called only inside the
    // constructor; the inner function runs later and therefore copies its number.
    const auto light = [this, &lightPlace](const char* name, int lit) {
        QLabel* label = new DrawnWhenShown(this, [lit] { return DrawTrafficLight(lit, kLightSize); });
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(lightPlace);
        return label;
    };
    // Red is the one light not hidden here, so it appears together with the window; StartSequence
    // switches to the others.
    picRed = light("picRed", 0);
    picYellow = light("picYellow", 1);
    picYellow->hide();
    picGreen = light("picGreen", 2);
    picGreen->hide();

    QLabel* welcome = Label0.add(0, MakeLabel(this, {}, QStringLiteral("Welcome to"), QRect(24, 20, 300, 24)));
    QFont font = welcome->font();
    font.setPointSize(12);
    welcome->setFont(font);

    // Plain texts (the mark a label of its own): the rich text engine is not started for one mark.
    QLabel* product = Label0.add(1, MakeLabel(this, {}, QStringLiteral("VELOR"), QRect(24, 44, 330, 72)));
    QFont big = product->font();
    big.setPointSize(40);
    big.setBold(true);
    big.setItalic(true);
    product->setFont(big);
    QPalette productColours = product->palette();
    productColours.setColor(QPalette::WindowText, QColor(0x1d, 0x3f, 0x75));
    product->setPalette(productColours);
    product->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The mark lies on the name, letting its clicks through to it: the name and its mark are one link.
    const int nameWidth = QFontMetrics(big).horizontalAdvance(product->text());
    // The mark is a child of the product label, so its position counts from that label's corner.
    // The name is measured in the large font, which puts the mark 2 pixels behind its last letter.
    QLabel* mark = MakeLabel(product, QStringLiteral("lblMark"), QStringLiteral("TM"), QRect(nameWidth + 2, 6, 40, 20));
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont small = mark->font();
    small.setPointSize(9);
    small.setBold(true);
    mark->setFont(small);
    mark->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label0.add(2, MakeLabel(this, {}, QStringLiteral("Version"), QRect(28, 124, 60, 20)));
    lblVersion_Number = MakeLabel(this, QStringLiteral("lblVersion_Number"), QString(), QRect(90, 124, 80, 20));

    Label0.add(3, MakeLabel(this, {}, QStringLiteral("This copy is licensed to:"), QRect(24, 168, 300, 20)));
    picOwnerName = MakeLabel(this, QStringLiteral("picOwnerName"), QString(), QRect(24, 192, 330, 22));
    picOwnerCompany = MakeLabel(this, QStringLiteral("picOwnerCompany"), QString(), QRect(24, 216, 330, 22));
    for (QLabel* box : {picOwnerName, picOwnerCompany}) {
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        box->setAutoFillBackground(true);
        box->setStyleSheet(QStringLiteral("background: white; padding-left: 2px;"));
    }

    QLabel* link = Label0.add(4, MakeLabel(this, {}, QStringLiteral("Visit the Velor support page for news, updates and help"),
                                           QRect(24, height - 40, width - 48, 22)));
    link->setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
    // Covers each label from 0 to 4, not just the underlined one, so "Welcome to" and "Version"
    // answer clicks too.
    Label0.forEach([this](int, QLabel* label) {
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    });
}

// The texts are read here and not in the constructor, so the version and owner must be set before
// the form loads.
void frmVelorWelcome::Load()
{
    lblVersion_Number->setText(txtProgramVersion);
    picOwnerName->setText(txtOwnerName);
    picOwnerCompany->setText(txtOwnerCompany);
    CenterForm(this);
}

void frmVelorWelcome::Activate()
{
    // Only the first activation: switching away and back during the pauses must not start the
    // main window twice.
    if (sequenceStarted_) {
        return;
    }
    // Set before the sequence starts: an activation arriving during one of its pauses would
    // otherwise still find it false.
    sequenceStarted_ = true;
    StartSequence();
}

// Yellow and green each stay for half a second. The unload comes before the start routine, so the
// welcome window is closed by the time the main program starts.
void frmVelorWelcome::StartSequence()
{
    picRed->hide();
    picYellow->show();
    Pause(0.5f);
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    picYellow->hide();
    picGreen->show();
    Pause(0.5f);
    UnloadForm();
    // Nothing of this window is used from here on: its instance is gone with the unload.
    RunStartRoutine();
    // A free function like the call before it: no member is touched after the unload, so the
    // deferred deletion may happen at any point from there.
    Pause(1.5f);
}

void frmVelorWelcome::Unload()
{
    if (instance == this) {
        instance = nullptr;
    }
    // Deferred because StartSequence, a method of this same object, is still running when it
    // unloads the window.
    deleteLater();
}

void frmVelorWelcome::Label0_Click(int index)
{
    (void)index;
    // The index plays no part: each label leads to the same call.
    OpenDocument(QString());
}

bool frmVelorWelcome::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const int index = Label0.indexOf(watched);
        // Only a left-button release over a Label0 member counts as a click, and returning true
        // ends its handling. indexOf is tested for a negative result, and other events go on to
        // the base class.
        if (index >= 0 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Label0_Click(index);
            return true;
        }
    }
    return platform::ui::Form::eventFilter(watched, event);
}

} // namespace appshell
