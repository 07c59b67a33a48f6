#pragma once

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QFontMetrics;

namespace platform::ui {

// Parts of a message-box style, as the original programs add them up (16 + 4 + 256 and so on).
namespace MsgStyle {
inline constexpr int OKOnly = 0;
inline constexpr int OKCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int DefaultButton1 = 0;
inline constexpr int DefaultButton2 = 256;
inline constexpr int DefaultButton3 = 512;
} // namespace MsgStyle

enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgButtons { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
// The button pressed, with the original numbers.
enum class MsgResult : int16_t { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
    QString caption;
    QString text; // line breaks as the caller wrote them (character 13)
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::OK;
    int defaultButton = 1; // 1-based position among the buttons

    static MessageRequest fromStyle(const QString& text, int style, const QString& caption);
    std::vector<MsgResult> results() const; // the buttons' results in their order
    MsgResult defaultResult() const;        // what Enter gives
    bool offers(MsgResult result) const;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgResult show(const MessageRequest& request) = 0; // modal
};

// The service in use: the installed one, else the Qt message box.
MessageService& Messages();
// Installs a service (nullptr: back to the Qt message box); returns the one it replaces.
MessageService* SetMessageService(MessageService* service);

// The text as the Qt box shows it: its line breaks as the box's, and a folder path kept from breaking
// right after its leading "/", so a path breaks, if at all, only at a separator inside it. A name (a run
// without a blank or separator) wider than a line of lineWidth pixels in the box's font may break after any
// of its characters, so it goes on on the next line instead of being cut at the box's edge; a narrower one
// stays whole.
QString MessageBoxShownText(const QString& text, const QFontMetrics& metrics, int lineWidth);

// The shown text where fits takes it; else its first paragraphs, as many as fits takes with a last line "…".
QString MessageBoxFittedText(const QString& shown, const std::function<bool(const QString&)>& fits);

// Shows a box through the service in use.
MsgResult MsgBox(const QString& text, int style, const QString& caption);
MsgResult MsgBox(const MessageRequest& request);

// The message service of tests: answers from a queue, records every box. A box asked for with
// the queue empty, or answered with a button it does not have, is reported to onUnexpected
// (default: a line on stderr) and gets the box's default answer; it never waits.
class ScriptedMessages : public MessageService {
public:
    struct Shown {
        MessageRequest request;
        MsgResult answer;
        bool scripted; // false when the queue had no fitting answer
    };

    ScriptedMessages();           // installs itself
    ~ScriptedMessages() override; // puts back the service it replaced
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void answer(MsgResult result); // the next box gets this answer
    void pressEnter();             // the next box gets its default answer
    void answerAll(std::initializer_list<MsgResult> results);
    std::size_t pendingAnswers() const { return queue_.size(); }

    const std::vector<Shown>& shown() const { return shown_; }
    const Shown& last() const; // the last box (must exist)
    std::size_t count() const { return shown_.size(); }
    std::size_t unexpectedCount() const { return unexpected_; }
    void clear(); // forgets the record and the queue

    std::function<void(const MessageRequest&, const QString& why)> onUnexpected;

    MsgResult show(const MessageRequest& request) override;

private:
    std::deque<std::optional<MsgResult>> queue_; // nullopt: the default button
    std::vector<Shown> shown_;
    std::size_t unexpected_ = 0;
    MessageService* previous_ = nullptr;
};

} // namespace platform::ui
