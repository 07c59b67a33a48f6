#include "platform/ui/Messages.h"

#include "platform/ui/FocusReturn.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include <cstdio>

namespace platform::ui {

namespace {

// The text with its line breaks as the box's ("\r\n" and "\r" as "\n").
QString WithBoxLineBreaks(const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

class QtMessages : public MessageService {
public:
    MsgResult show(const MessageRequest& request) override
    {
        QMessageBox box(OpeningWindow());
        box.setWindowTitle(request.caption);
        box.setTextFormat(Qt::PlainText);
        switch (request.icon) {
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        }
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const QFontMetrics metrics(label ? label->font() : box.font());
        const QString shown = MessageBoxShownText(request.text, metrics, WidestLine(box));
        // A box taller than the screen would hide its buttons: it shows the paragraphs that fit, the whole
        // text scrolling under its details. Measured at the narrowest the box makes its text, so no taller.
        const int narrowest = NarrowestLine(box);
        const int room = TallestText(box);
        const QString fitted = MessageBoxFittedText(shown, [&](const QString& text) {
            return metrics.boundingRect(QRect(0, 0, narrowest, 1 << 24), Qt::TextWordWrap, text).height() <= room;
        });
        box.setText(fitted);
        if (fitted != shown) {
            box.setDetailedText(WithBoxLineBreaks(request.text));
        }
        const std::vector<MsgResult> results = request.results();
        std::vector<QAbstractButton*> buttons;
        for (MsgResult result : results) {
            buttons.push_back(box.addButton(standardButton(result)));
        }
        const auto defaultIndex = static_cast<std::size_t>(request.defaultButton - 1);
        box.setDefaultButton(static_cast<QPushButton*>(buttons[defaultIndex < buttons.size() ? defaultIndex : 0]));
        if (request.offers(MsgResult::Cancel)) {
            box.setEscapeButton(buttons[static_cast<std::size_t>(indexOf(results, MsgResult::Cancel))]);
        } else if (results.size() == 1) {
            box.setEscapeButton(buttons[0]);
        }
        box.exec();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (box.clickedButton() == buttons[i]) {
                return results[i];
            }
        }
        return request.offers(MsgResult::Cancel) ? MsgResult::Cancel : request.defaultResult();
    }

private:
    // The widest line the box gives its text: it grows to hold a word up to its hard limit (the screen's
    // width less 480 pixels, at most 1000; a screen of 1024 or less, whole), less its margins, its icon and
    // the room beside the icon.
    static int WidestLine(const QMessageBox& box)
    {
        const QScreen* screen = box.screen();
        const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
        const int limit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
        const QMargins margins = box.layout() ? box.layout()->contentsMargins() : QMargins(11, 11, 11, 11);
        const bool icon = !box.iconPixmap().isNull();
        const int beside = icon ? static_cast<int>(box.iconPixmap().deviceIndependentSize().width()) + 7 : 15;
        const int slack = 8; // the label's own frame and rounding
        return std::max(1, limit - margins.left() - margins.right() - beside - slack);
    }

    // The narrowest line the box gives its text: its soft limit (half the screen's width, at most 500), less
    // its margins, its icon and the room beside it.
    static int NarrowestLine(const QMessageBox& box)
    {
        const QScreen* screen = box.screen();
        const int soft = std::min((screen ? screen->availableGeometry().width() : 1024) / 2, 500);
        return std::max(1, std::min(WidestLine(box), soft - 60));
    }

    // The tallest text the screen holds in a box: its height less the title bar, the buttons and margins.
    static int TallestText(const QMessageBox& box)
    {
        const QScreen* screen = box.screen();
        return std::max(100, (screen ? screen->availableGeometry().height() : 768) - 160);
    }

    static QMessageBox::StandardButton standardButton(MsgResult result)
    {
        switch (result) {
        case MsgResult::OK:
            return QMessageBox::Ok;
        case MsgResult::Cancel:
            return QMessageBox::Cancel;
        case MsgResult::Abort:
            return QMessageBox::Abort;
        case MsgResult::Retry:
            return QMessageBox::Retry;
        case MsgResult::Ignore:
            return QMessageBox::Ignore;
        case MsgResult::Yes:
            return QMessageBox::Yes;
        case MsgResult::No:
            return QMessageBox::No;
        }
        return QMessageBox::Ok;
    }

    static int indexOf(const std::vector<MsgResult>& results, MsgResult wanted)
    {
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (results[i] == wanted) {
                return static_cast<int>(i);
            }
        }
        return 0;
    }
};

QtMessages qtMessages;
MessageService* installed = nullptr;

QString describe(const MessageRequest& request)
{
    QString text = request.text;
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return QStringLiteral("caption \"%1\", text \"%2\"").arg(request.caption, text);
}

} // namespace

QString MessageBoxShownText(const QString& text, const QFontMetrics& metrics, int lineWidth)
{
    QString shown = WithBoxLineBreaks(text);
    const QChar wordJoiner(0x2060);
    for (qsizetype i = shown.size() - 2; i >= 0; --i) {
        const bool leading = i == 0 || shown.at(i - 1).isSpace();
        if (leading && shown.at(i) == QLatin1Char('/') && !shown.at(i + 1).isSpace()) {
            shown.insert(i + 1, wordJoiner);
        }
    }
    // A path breaks after any separator inside it (the line breaker keeps "/" to a digit after it), and a
    // name breaks only when it alone is wider than a line, at the line's edge: the box would cut it there.
    const QChar breakHere(0x200B);
    const auto isSeparator = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
    QString broken;
    broken.reserve(shown.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= shown.size(); ++i) {
        const bool ends = i == shown.size() || shown.at(i).isSpace() || isSeparator(shown.at(i));
        if (!ends) {
            continue;
        }
        const QStringView run = QStringView(shown).mid(runStart, i - runStart);
        if (metrics.horizontalAdvance(run.toString()) <= lineWidth) {
            broken += run;
        } else {
            for (qsizetype k = 0; k < run.size(); ++k) {
                // Never inside a character (before the second half of a pair or a mark), nor after the
                // joiner that holds a path to its leading "/".
                const QChar c = run.at(k);
                if (k > 0 && !c.isLowSurrogate() && !c.isMark() && run.at(k - 1) != wordJoiner) {
                    broken += breakHere;
                }
                broken += c;
            }
        }
        if (i < shown.size()) {
            broken += shown.at(i);
            const bool inPath = isSeparator(shown.at(i)) && i + 1 < shown.size() && !shown.at(i + 1).isSpace() &&
                                shown.at(i + 1) != wordJoiner;
            if (inPath) {
                broken += breakHere;
            }
        }
        runStart = i + 1;
    }
    return broken;
}

QString MessageBoxFittedText(const QString& shown, const std::function<bool(const QString&)>& fits)
{
    if (fits(shown)) {
        return shown;
    }
    const QStringList paragraphs = shown.split(QLatin1Char('\n'));
    const auto first = [&](qsizetype n) {
        return n == 0 ? QStringLiteral("\u2026")
                      : paragraphs.mid(0, n).join(QLatin1Char('\n')) + QStringLiteral("\n\u2026");
    };
    // The most paragraphs that fit, found by halving: the text grows taller with each.
    qsizetype low = 0;
    qsizetype high = paragraphs.size() - 1;
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(first(mid))) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return first(low);
}

MessageRequest MessageRequest::fromStyle(const QString& text, int style, const QString& caption)
{
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    const int buttons = style & 0x7;
    request.buttons = buttons <= 5 ? static_cast<MsgButtons>(buttons) : MsgButtons::OK;
    switch (style & 0x70) {
    case 16:
        request.icon = MsgIcon::Critical;
        break;
    case 32:
        request.icon = MsgIcon::Question;
        break;
    case 48:
        request.icon = MsgIcon::Exclamation;
        break;
    case 64:
        request.icon = MsgIcon::Information;
        break;
    default:
        request.icon = MsgIcon::None;
        break;
    }
    request.defaultButton = ((style & 0x300) >> 8) + 1;
    return request;
}

std::vector<MsgResult> MessageRequest::results() const
{
    switch (buttons) {
    case MsgButtons::OK:
        return {MsgResult::OK};
    case MsgButtons::OKCancel:
        return {MsgResult::OK, MsgResult::Cancel};
    case MsgButtons::AbortRetryIgnore:
        return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
    case MsgButtons::YesNoCancel:
        return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case MsgButtons::YesNo:
        return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::RetryCancel:
        return {MsgResult::Retry, MsgResult::Cancel};
    }
    return {MsgResult::OK};
}

MsgResult MessageRequest::defaultResult() const
{
    const std::vector<MsgResult> all = results();
    // A default past the last button falls back to the first, as the system box does.
    const auto index = static_cast<std::size_t>(defaultButton - 1);
    return index < all.size() ? all[index] : all.front();
}

bool MessageRequest::offers(MsgResult result) const
{
    for (MsgResult r : results()) {
        if (r == result) {
            return true;
        }
    }
    return false;
}

MessageService& Messages()
{
    return installed ? *installed : static_cast<MessageService&>(qtMessages);
}

MessageService* SetMessageService(MessageService* service)
{
    MessageService* previous = installed;
    installed = service;
    return previous;
}

MsgResult MsgBox(const QString& text, int style, const QString& caption)
{
    return MsgBox(MessageRequest::fromStyle(text, style, caption));
}

MsgResult MsgBox(const MessageRequest& request)
{
    // The control that had the focus gets it back with its window active, so its GotFocus runs
    // again (a text box selects its text) and Enter reaches its form's default button.
    const FocusReturn focusBack;
    return Messages().show(request);
}

// ---------------------------------------------------------------------------------------------

ScriptedMessages::ScriptedMessages()
{
    onUnexpected = [](const MessageRequest& request, const QString& why) {
        std::fprintf(stderr, "UNEXPECTED MESSAGE BOX (%s): %s\n", qUtf8Printable(why),
                     qUtf8Printable(describe(request)));
    };
    previous_ = SetMessageService(this);
}

ScriptedMessages::~ScriptedMessages()
{
    if (installed == this) {
        SetMessageService(previous_);
    }
}

void ScriptedMessages::answer(MsgResult result)
{
    queue_.emplace_back(result);
}

void ScriptedMessages::pressEnter()
{
    queue_.emplace_back(std::nullopt);
}

void ScriptedMessages::answerAll(std::initializer_list<MsgResult> results)
{
    for (MsgResult result : results) {
        answer(result);
    }
}

const ScriptedMessages::Shown& ScriptedMessages::last() const
{
    return shown_.back();
}

void ScriptedMessages::clear()
{
    queue_.clear();
    shown_.clear();
    unexpected_ = 0;
}

MsgResult ScriptedMessages::show(const MessageRequest& request)
{
    if (queue_.empty()) {
        ++unexpected_;
        shown_.push_back({request, request.defaultResult(), false});
        if (onUnexpected) {
            onUnexpected(request, QStringLiteral("no answer queued"));
        }
        return request.defaultResult();
    }
    const std::optional<MsgResult> next = queue_.front();
    queue_.pop_front();
    if (!next) {
        shown_.push_back({request, request.defaultResult(), true});
        return request.defaultResult();
    }
    if (!request.offers(*next)) {
        ++unexpected_;
        shown_.push_back({request, request.defaultResult(), false});
        if (onUnexpected) {
            onUnexpected(request,
                         QStringLiteral("queued answer %1 is not a button of this box").arg(static_cast<int>(*next)));
        }
        return request.defaultResult();
    }
    shown_.push_back({request, *next, true});
    return *next;
}

} // namespace platform::ui
