/*
 * Routes each font request through one process-wide service pointer; while that pointer is null,
 * Qt's own dialogs answer. ScriptedFontDialogs takes the pointer over for its lifetime and answers
 * from its queue instead. The pointer owns nothing, so an installed service must stay alive until
 * it is replaced.
 */
#include "platform/ui/FontDialog.h"

#include "platform/ui/FocusReturn.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QFont>
#include <QFontDialog>
#include <QFontInfo>

#include <cstdio>

namespace platform::ui {

namespace {

// Qt's font dialog has no colour; the colour dialog follows it, and cancelling that keeps the colour.
class QtFontDialogs : public FontDialogService {
public:
    std::optional<FontChoice> chooseFont(const FontDialogRequest& request) override
    {
        QFont start(request.start.name);
        // A size of zero or less leaves Qt's default size, since setPointSizeF accepts only
        // positive values.
        if (request.start.size > 0)
            start.setPointSizeF(request.start.size);
        start.setBold(request.start.bold);
        start.setItalic(request.start.italic);
        start.setUnderline(request.start.underline);
        // A font that is not installed is drawn with the face the system puts in its place; the dialog
        // lists only installed faces, so it starts on that one. Keeping that face keeps the name as given.
        const QString drawnWith = QFontInfo(start).family();
        start.setFamily(drawnWith);
        const FocusReturn focusBack;
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, start, focusBack.window(), request.title);
        if (!ok)
            return std::nullopt;
        FontChoice result;
        result.name = chosen.family() == drawnWith ? request.start.name : chosen.family();
        result.size = chosen.pointSizeF();
        result.bold = chosen.bold();
        result.italic = chosen.italic();
        result.underline = chosen.underline();
        result.color = request.start.color;
        const int32_t rgb = request.start.color;
        // Red is the low byte: 0x0080FF unpacks to red 255, green 128, blue 0.
        const QColor color = QColorDialog::getColor(QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff),
                                                    focusBack.window(), request.title);
        // Cancelling yields an invalid colour, so the request's number stays as it was, top byte
        // included.
        if (color.isValid())
            result.color = color.red() | (color.green() << 8) | (color.blue() << 16);
        return result;
    }
};

// Returns a reference to the pointer, so the same function serves for reading and for replacing
// it.
FontDialogService*& Installed()
{
    static FontDialogService* service = nullptr;
    return service;
}

} // namespace

FontDialogService& FontDialogs()
{
    static QtFontDialogs qtDialogs;
    FontDialogService* service = Installed();
    return service ? *service : qtDialogs;
}

FontDialogService* SetFontDialogService(FontDialogService* service)
{
    FontDialogService* previous = Installed();
    Installed() = service;
    return previous;
}

std::optional<FontChoice> ChooseFont(const FontDialogRequest& request)
{
    return FontDialogs().chooseFont(request);
}

ScriptedFontDialogs::ScriptedFontDialogs() : previous_(SetFontDialogService(this)) {}

// Restores the earlier service whatever is installed by now, so nested instances must go in
// reverse order of creation.
ScriptedFontDialogs::~ScriptedFontDialogs()
{
    SetFontDialogService(previous_);
}

void ScriptedFontDialogs::answer(const FontChoice& font)
{
    queue_.emplace_back(font);
}

void ScriptedFontDialogs::cancel()
{
    queue_.emplace_back(std::nullopt);
}

std::optional<FontChoice> ScriptedFontDialogs::chooseFont(const FontDialogRequest& request)
{
    // Recorded before the queue is checked, so asked() also holds the requests that had no answer.
    asked_.push_back(request);
    if (queue_.empty()) {
        if (onUnexpected)
            onUnexpected(request);
        else
            std::fprintf(stderr, "unscripted font dialog: %s\n", qPrintable(request.title));
        return std::nullopt;
    }
    // Copied out first, because pop_front destroys the element. A queued nullopt reaches the
    // caller just as an empty queue does, but without the report.
    std::optional<FontChoice> next = queue_.front();
    queue_.pop_front();
    return next;
}

} // namespace platform::ui
