#pragma once

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace platform::ui {

// A font as the font dialog shows and returns it; colour as an RGB number (red in the low byte).
struct FontChoice {
    QString name;
    double size = 0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int32_t color = 0;
};

struct FontDialogRequest {
    QString title;
    FontChoice start;
    int flags = 0; // recorded as given; effects (underline, colour) are always offered
};

class FontDialogService {
public:
    virtual ~FontDialogService() = default;
    // The chosen font, or nullopt when the user cancels.
    virtual std::optional<FontChoice> chooseFont(const FontDialogRequest& request) = 0;
};

FontDialogService& FontDialogs();
FontDialogService* SetFontDialogService(FontDialogService* service); // nullptr: back to Qt's dialog

// Shows the font dialog through the service in use.
std::optional<FontChoice> ChooseFont(const FontDialogRequest& request);

// The font dialog of tests: answers from a queue (a font, or cancel), records every request. A dialog
// with the queue empty is reported to onUnexpected (default: stderr) and cancelled.
class ScriptedFontDialogs : public FontDialogService {
public:
    ScriptedFontDialogs(); // installs itself
    ~ScriptedFontDialogs() override;
    ScriptedFontDialogs(const ScriptedFontDialogs&) = delete;
    ScriptedFontDialogs& operator=(const ScriptedFontDialogs&) = delete;

    void answer(const FontChoice& font); // the next dialog returns this
    void cancel();                       // the next dialog is cancelled
    std::size_t pendingAnswers() const { return queue_.size(); }
    const std::vector<FontDialogRequest>& asked() const { return asked_; }

    std::function<void(const FontDialogRequest&)> onUnexpected;

    std::optional<FontChoice> chooseFont(const FontDialogRequest& request) override;

private:
    std::deque<std::optional<FontChoice>> queue_;
    std::vector<FontDialogRequest> asked_;
    FontDialogService* previous_ = nullptr;
};

} // namespace platform::ui
