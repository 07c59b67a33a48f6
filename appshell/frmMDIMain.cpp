/*
 * Builds the program's main window and carries out the program's end. File-level variables hold
 * the one instance, the end handler, the database closer and the work to run last, and the free
 * functions and the window share them. EndProgram raises the ending flag and unloads the window;
 * Unload then closes forms and databases and runs the last work and the end handler, in that
 * order. Without a loaded window, EndProgram takes the same steps itself. Load registers the
 * window as the progress sink, and both Unload and the destructor withdraw it.
 */
#include "appshell/frmMDIMain.h"

#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"
#include "platform/system/Desktop.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QPointer>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace appshell {

namespace {

// Turns null by itself when the window is deleted, so MDIMain() does not return a dangling
// pointer.
QPointer<frmMDIMain> instance;
ProgramEndHandler programEnd;
DatabaseCloser databaseCloser;
bool ending = false;
// Filled only while EndProgram runs; a window closed by the user finds it empty, and RunLastWork
// then does nothing.
std::function<void()> lastWorkBeforeEnd;

void CloseDatabases()
{
    if (databaseCloser) {
        databaseCloser();
    }
}

// Runs once, after the forms and databases have closed and before the end handler.
void RunLastWork()
{
    // The slot is emptied before the call, so work that leads back here cannot start a second
    // time.
    if (std::function<void()> work = std::exchange(lastWorkBeforeEnd, {})) {
        work();
    }
}

int Pixels(int twips)
{
    return platform::ui::TwipsToPixels(twips);
}

} // namespace

frmMDIMain* MDIMain()
{
    return instance.data();
}

frmMDIMain* CreateMDIMain()
{
    if (!instance) {
        instance = new frmMDIMain;
    }
    return instance.data();
}

// The previous handler goes back to the caller, who can put it back later; an empty handler means
// that nothing runs at the end.
ProgramEndHandler SetProgramEnd(ProgramEndHandler handler)
{
    ProgramEndHandler previous = std::move(programEnd);
    programEnd = std::move(handler);
    return previous;
}

DatabaseCloser SetCloseDatabases(DatabaseCloser closer)
{
    DatabaseCloser previous = std::move(databaseCloser);
    databaseCloser = std::move(closer);
    return previous;
}

bool ProgramEnding()
{
    return ending;
}

// A call made while the end is already under way, for example from a closing form, returns at once
// and its lastWork is dropped.
void EndProgram(const std::function<void()>& lastWork)
{
    if (ending) {
        return;
    }
    ending = true;
    lastWorkBeforeEnd = lastWork;
    frmMDIMain* main = MDIMain();
    // A window that was created but not loaded takes the other branch, where the closing steps run
    // directly.
    if (main && main->isLoaded()) {
        main->UnloadForm();
    } else {
        CloseAllForms();
        CloseDatabases();
        RunLastWork();
        if (programEnd) {
            programEnd();
        }
    }
    // Normally RunLastWork has emptied this already; clearing it keeps leftover work from running
    // at some later close.
    lastWorkBeforeEnd = nullptr;
    ending = false;
}

// Each dimension is decided on its own. A 15360 by 11520 screen and a 9450 by 6780 window give
// 13824 by 10368; a screen no wider than 9450 leaves the width at 9450.
WindowSize MainWindowSizing(int screenWidth, int screenHeight, int width, int height)
{
    WindowSize size{width, height};
    if (screenHeight > height) {
        size.height = static_cast<int>(std::lround(0.9 * screenHeight));
    }
    if (screenWidth > width) {
        size.width = static_cast<int>(std::lround(0.9 * screenWidth));
    }
    return size;
}

frmMDIMain::frmMDIMain() : platform::ui::MdiFrame(QStringLiteral("frmMDIMain"))
{
    // The real beep belongs to the window layer; the lower layers beep through this handler.
    static const bool beepInstalled = [] {
        // Held in a function-level static, so the handler is installed once however many windows
        // are constructed.
        platform::system::SetBeepHandler([] { QApplication::beep(); });
        return true;
    }();
    (void)beepInstalled;

    setCaption(QStringLiteral("V E L O R - The Professional Appraisal System"));
    mdiArea()->setBackground(palette().brush(QPalette::Dark)); // the application-workspace colour

    // The MDI client and, below it, the progress panel; the status bar below both.
    QWidget* area = takeCentralWidget();
    // The old central widget was taken out rather than replaced, because setCentralWidget deletes
    // the one it replaces, and this one goes on living in the new column.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("frmMDIMain_body"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretch of 1 gives this widget the height that the progress panel leaves; while the
    // panel is hidden, that is all of it.
    column->addWidget(area, 1);

    picProgress = new QWidget(client);
    picProgress->setObjectName(QStringLiteral("picProgress"));
    picProgress->setFixedHeight(Pixels(kBarHeight));
    pnlProgress = new QProgressBar(picProgress);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    pnlProgress->setRange(0, 100);
    pnlProgress->setValue(0);
    pnlProgress->setTextVisible(false);
    imgPointR = new QLabel(picProgress);
    imgPointR->setObjectName(QStringLiteral("imgPointR"));
    imgPointR->setPixmap(platform::ui::ListPointerPicture());
    imgPointR->hide();
    // The bar sits in no layout, so the filter watches the panel's size and picProgress_Resize
    // fits the bar to it.
    picProgress->installEventFilter(this);
    picProgress->hide();
    column->addWidget(picProgress);
    setCentralWidget(client);

    StatPanel = new QStatusBar(this);
    StatPanel->setObjectName(QStringLiteral("StatPanel"));
    StatPanel->setFixedHeight(Pixels(kBarHeight));
    StatPanel->setSizeGripEnabled(false);
    const QString fixed[] = {QString(),
                             QString(),
                             QStringLiteral("INS"),
                             QStringLiteral("CAPS"),
                             QStringLiteral("NUM"),
                             QStringLiteral("SCRL"),
                             QStringLiteral("Press F1 for help...")};
    // Object names count from 1 and the array from 0: i = 2 makes StatPanel_3 with "INS". The
    // first two start empty because updateClock fills them.
    for (int i = 0; i < 7; ++i) {
        auto* panel = new QLabel(fixed[i], StatPanel);
        panel->setObjectName(QStringLiteral("StatPanel_%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
        StatPanelPanels[i] = panel;
        StatPanel->addWidget(panel, i == 6 ? 1 : 0); // in the panels' order, the help text taking the rest
    }
    setStatusBar(StatPanel);
    clock_ = new QTimer(this);
    connect(clock_, &QTimer::timeout, this, [this] { updateClock(); });
    clock_->start(1000);
    // The first tick comes a second after the start; this call keeps the date and time from
    // standing empty until then.
    updateClock();

    // F1 in any window of the program opens the help file, when there is one.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, [] {
        // The path is read at each key press, so a help file set after this window was built is
        // found too.
        if (!txtHelpFile.isEmpty() && QFileInfo(txtHelpFile).isFile()) {
            platform::system::OpenDocument(txtHelpFile);
        }
    });

    setWidth(kDesignWidth);
    setHeight(kDesignHeight);
}

frmMDIMain::~frmMDIMain()
{
    // Deleted without unloading (a test, or the program's end): the child forms are deleted with
    // the MDI area after this body, so nothing may reach this window through the services then.
    releaseProgressSink();
    // The guarded pointer clears itself only in the Qt base destructors, which is later than
    // needed here. The comparison spares a newer window that has taken the place since Unload.
    if (instance == this) {
        instance = nullptr;
    }
}

// The current sink is learned by swapping in nullptr and is put back when it belongs to another. A
// second call changes nothing, so the destructor may repeat what Unload did.
void frmMDIMain::releaseProgressSink()
{
    ProgressSink* current = SetProgressSink(nullptr);
    if (current != this) {
        SetProgressSink(current); // another panel took over; leave it registered
    }
}

int16_t frmMDIMain::MDISpellCheck(QWidget* control)
{
    // The namespace must be written out: the bare name would find this member and call itself
    // without end.
    return appshell::MDISpellCheck(control);
}

void frmMDIMain::Load()
{
    const QString folder = platform::system::ProgramFolder();
    mainLexicons_ = folder + QStringLiteral("/ssceam.tlx,") + folder + QStringLiteral("/ssceam2.clx");
    userLexicons_ = folder + QStringLiteral("/userdic.tlx,") + folder + QStringLiteral("/correct.tlx");

    const WindowSize size =
        MainWindowSizing(platform::ui::ScreenWidth(), platform::ui::ScreenHeight(), Width(), Height());
    if (size.height != Height()) {
        setHeight(size.height);
    }
    if (size.width != Width()) {
        setWidth(size.width);
    }

    InitFormStack();
    // From here on progress calls reach this window, so its progress controls must exist; the
    // constructor has made them.
    SetProgressSink(this);
}

void frmMDIMain::QueryUnload(bool& cancel)
{
    // The order of the tests matters: the question appears only when the program is not already
    // ending and child forms are open. Answering No keeps the window.
    if (!ProgramEnding() && HasOpenChildForms() && !ConfirmYesNo(GetLabelText(QStringLiteral("3")))) {
        cancel = true;
    }
}

void frmMDIMain::Unload()
{
    CloseAllForms();
    CloseDatabases();
    clock_->stop();
    releaseProgressSink();
    CloseSpellChecker();
    if (instance == this) {
        instance = nullptr;
    }
    // Deletion is deferred because this body and its callers are still running on the object. The
    // instance pointer is already cleared, so the last work and the end handler find no main
    // window.
    deleteLater();
    RunLastWork();
    if (programEnd) {
        programEnd();
    }
}

int frmMDIMain::StatusBarHeight() const
{
    return platform::ui::PixelsToTwips(StatPanel->height());
}

int frmMDIMain::StatusBarTop() const
{
    if (QLayout* frame = layout()) {
        // Applies pending layout changes first; otherwise the position could date from before the
        // progress panel was shown or hidden.
        frame->activate();
    }
    return platform::ui::PixelsToTwips(StatPanel->geometry().y());
}

void frmMDIMain::SetProgressVisible(bool visible)
{
    picProgress->setVisible(visible);
    picProgress_Resize();
}

bool frmMDIMain::ProgressVisible() const
{
    // Asks for the panel's own state: isVisible would also be false while the main window itself
    // is not shown.
    return !picProgress->isHidden();
}

void frmMDIMain::SetProgressValue(int percent)
{
    // Values out of range are pulled to the nearest end: 130 becomes 100 and -5 becomes 0. An
    // unchanged result then costs no paint.
    const int value = std::clamp(percent, 0, 100);
    if (value == pnlProgress->value()) {
        return;
    }
    // The bar repaints at once on every change of its value, which costs a long list more than reading
    // its rows. Its paint goes through the event loop instead; a loop that keeps the event loop waiting
    // still sees the bar move, painted at most once a frame.
    pnlProgress->setUpdatesEnabled(false);
    pnlProgress->setValue(value);
    pnlProgress->setUpdatesEnabled(true); // posts the paint
    constexpr qint64 kFrameMilliseconds = 16;
    // The first call finds the timer invalid and paints. With further changes at 5 ms and 20 ms,
    // the first is left to the posted paint and the second is painted at once.
    if (!progressPainted_.isValid() || progressPainted_.elapsed() >= kFrameMilliseconds) {
        progressPainted_.start();
        if (pnlProgress->isVisible()) {
            pnlProgress->repaint();
        }
    }
}

int frmMDIMain::ProgressValue() const
{
    return pnlProgress->value();
}

bool frmMDIMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picProgress && event->type() == QEvent::Resize) {
        picProgress_Resize();
    }
    return platform::ui::MdiFrame::eventFilter(watched, event);
}

void frmMDIMain::picProgress_Resize()
{
    pnlProgress->setGeometry(0, 0, picProgress->width(), picProgress->height());
}

void frmMDIMain::updateClock()
{
    // The clock is read once, so date and time belong to the same moment even around midnight.
    const QDateTime now = platform::system::Now();
    StatPanelPanels[0]->setText(platform::profile::FormatShortDate(now.date()));
    StatPanelPanels[1]->setText(now.time().toString(QStringLiteral("h:mm AP")));
}

} // namespace appshell
