#pragma once

#include "appshell/CommonDialogs.h"
#include "platform/ui/Form.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QStatusBar;
class QTimer;

namespace appshell {

// The MDI main window that holds every other window of the program as a child. While loaded it is
// the program's progress panel (ShowProgressBar and the rest reach it through ProgressSink).
class frmMDIMain : public platform::ui::MdiFrame, public ProgressSink {
    Q_OBJECT
public:
    frmMDIMain();
    ~frmMDIMain() override;

    static constexpr int kDesignWidth = 9450;  // twips
    static constexpr int kDesignHeight = 6780; // twips
    static constexpr int kBarHeight = 300;     // status bar and progress panel, twips

    void Load() override;
    void QueryUnload(bool& cancel) override;
    void Unload() override;

    // The status bar, in twips of the window's client (as the child placement reads it).
    int StatusBarHeight() const;
    int StatusBarTop() const;

    // The progress panel above the status bar: hidden until a long operation shows it.
    void SetProgressVisible(bool visible) override;
    bool ProgressVisible() const;
    void SetProgressValue(int percent) override; // 0 to 100
    int ProgressValue() const override;

    // Spelling check of one text control, in place (kSpellFinished, kSpellCancelled,
    // kSpellUnavailable). The checker opens on the first check, not at start-up.
    int16_t MDISpellCheck(QWidget* control);

    // The lexicon lists handed to the spelling checker at load: two full paths joined by ",".
    const QString& MainLexicons() const { return mainLexicons_; }
    const QString& UserLexicons() const { return userLexicons_; }

    QStatusBar* StatPanel = nullptr;
    QLabel* StatPanelPanels[7] = {}; // StatPanel_1 .. StatPanel_7: date, time, INS, CAPS, NUM, SCRL, help
    QWidget* picProgress = nullptr;
    QProgressBar* pnlProgress = nullptr;
    QLabel* imgPointR = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void picProgress_Resize();
    void updateClock();
    void releaseProgressSink();

    QTimer* clock_ = nullptr;
    QElapsedTimer progressPainted_; // when the bar was last painted at once
    QString mainLexicons_;
    QString userLexicons_;
};

// The main window's size from the screen: 90 % in each dimension the screen exceeds.
struct WindowSize {
    int width = 0;
    int height = 0;
};
WindowSize MainWindowSizing(int screenWidth, int screenHeight, int width, int height);

// The program's main window: the instance while it lives, nullptr before and after.
frmMDIMain* MDIMain();
// Creates the instance when there is none.
frmMDIMain* CreateMDIMain();

// Run when the main window has unloaded (the program's main ends its event loop there).
using ProgramEndHandler = std::function<void()>;
ProgramEndHandler SetProgramEnd(ProgramEndHandler handler);

// Closes the program's databases; run when the main window unloads, after the forms.
using DatabaseCloser = std::function<void()>;
DatabaseCloser SetCloseDatabases(DatabaseCloser closer);

// The program's one orderly end, without a question and without saving: the main window unloads
// (the form stack from the top down, the temporary pictures, the databases), then lastWork runs (work
// that needs every database closed, such as a repair, with its messages still seen: the event loop is
// not ended yet), then the end handler. Without a main window the same steps run on their own.
// Nothing uncommitted is written.
void EndProgram(const std::function<void()>& lastWork = {});
// True while EndProgram runs: the forms' close questions are not asked then.
bool ProgramEnding();

} // namespace appshell
