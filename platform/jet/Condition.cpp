// The part of the engine's expression language that conditions and sorts use, turned into SQL whose
// values are all bound parameters. Names are resolved against the table; nothing of the text is pasted.

#include "platform/jet/Internal.h"

#include "platform/basic/SerialDate.h"

#include <QDateTime>

#include <optional>

namespace platform::jet::detail {

namespace {

enum class Tok { End, Name, Number, String, Date, Op, LParen, RParen, Comma };

struct Token {
    Tok kind = Tok::End;
    QString text; // name, operator, string contents, date text
    double number = 0;
    bool integral = false;
    int position = 0;
    int ordinal = -1; // numbers: which number of the text this is
};

[[noreturn]] void Syntax(const QString& text, int position, const QString& why)
{
    throw JetError(err::SyntaxError,
                   QStringLiteral("Syntax error (%1) in expression \"%2\" at %3").arg(why, text).arg(position + 1));
}

std::vector<Token> Tokenize(const QString& s)
{
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.position = i;
        if (c.isLetter() || c == '_') {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == '_')) {
                ++j;
            }
            t.kind = Tok::Name;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == '[') {
            const int close = s.indexOf(']', i + 1);
            if (close < 0) {
                Syntax(s, i, QStringLiteral("missing ]"));
            }
            t.kind = Tok::Name;
            t.text = s.mid(i + 1, close - i - 1);
            t.integral = true; // bracketed: never a keyword
            i = close + 1;
        } else if (c.isDigit() || (c == '.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            bool integral = true;
            while (j < n && s[j].isDigit()) {
                ++j;
            }
            if (j < n && s[j] == '.') {
                integral = false;
                ++j;
                while (j < n && s[j].isDigit()) {
                    ++j;
                }
            }
            if (j < n && (s[j] == 'e' || s[j] == 'E')) {
                int k = j + 1;
                if (k < n && (s[k] == '+' || s[k] == '-')) {
                    ++k;
                }
                if (k < n && s[k].isDigit()) {
                    integral = false;
                    j = k;
                    while (j < n && s[j].isDigit()) {
                        ++j;
                    }
                }
            }
            bool ok = false;
            t.kind = Tok::Number;
            t.number = QStringView(s).mid(i, j - i).toDouble(&ok);
            t.integral = integral && std::fabs(t.number) < 9.0e15;
            if (!ok || (j < n && (s[j].isLetter() || s[j] == '_'))) {
                Syntax(s, i, QStringLiteral("bad number"));
            }
            i = j;
        } else if (c == '\'' || c == '"') {
            QString value;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += s[j++];
            }
            if (!closed) {
                Syntax(s, i, QStringLiteral("unterminated text"));
            }
            t.kind = Tok::String;
            t.text = value;
            i = j;
        } else if (c == '#') {
            const int close = s.indexOf('#', i + 1);
            if (close < 0) {
                Syntax(s, i, QStringLiteral("unterminated date"));
            }
            t.kind = Tok::Date;
            t.text = s.mid(i + 1, close - i - 1).trimmed();
            i = close + 1;
        } else if (c == '(') {
            t.kind = Tok::LParen;
            ++i;
        } else if (c == ')') {
            t.kind = Tok::RParen;
            ++i;
        } else if (c == ',') {
            t.kind = Tok::Comma;
            ++i;
        } else if (c == '=' || c == '<' || c == '>' || c == '!' || c == '-') {
            t.kind = Tok::Op;
            if (i + 1 < n && ((c == '<' && (s[i + 1] == '>' || s[i + 1] == '=')) || (c == '>' && s[i + 1] == '=') ||
                              (c == '!' && s[i + 1] == '='))) {
                t.text = s.mid(i, 2);
                i += 2;
            } else if (c == '!') {
                Syntax(s, i, QStringLiteral("unexpected !"));
            } else {
                t.text = QString(c);
                ++i;
            }
            if (t.text == "!=") {
                t.text = QStringLiteral("<>");
            }
        } else {
            Syntax(s, i, QStringLiteral("unexpected character"));
        }
        out.push_back(t);
    }
    Token end;
    end.position = n;
    out.push_back(end);
    int numbers = 0;
    for (Token& t : out) {
        if (t.kind == Tok::Number) {
            t.ordinal = numbers++;
        }
    }
    return out;
}

bool ParseDateLiteral(const QString& text, double* serial)
{
    if (IsoToSerial(text, serial)) {
        return true;
    }
    static const char* formats[] = {
        "M/d/yyyy", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm", "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yy"};
    for (const char* f : formats) {
        QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(f));
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(text, QString::fromLatin1(f));
            if (d.isValid()) {
                dt = QDateTime(d, QTime(0, 0));
            }
        }
        if (dt.isValid()) {
            if (QString::fromLatin1(f).endsWith("yy") && !QString::fromLatin1(f).endsWith("yyyy")) {
                const int y = dt.date().year() % 100;
                dt = QDateTime(QDate(y < 30 ? 2000 + y : 1900 + y, dt.date().month(), dt.date().day()), dt.time());
            }
            *serial = basic::SerialFromDateTime(dt);
            return true;
        }
    }
    return false;
}

// The NOCASE range [lo, hi) that holds every text a Like pattern can match, from the pattern's literal start.
// NOCASE folds ASCII letters only, so a start with other characters gets no range (jet_like's folding keeps
// every other character apart from ASCII, see LikeFold); control characters end it. False when nothing
// usable is left.
bool LikePrefixRange(const QString& pattern, QString* lo, QString* hi)
{
    QString prefix;
    for (const QChar c : pattern) {
        if (c == '*' || c == '?' || c == '#' || c == '[') {
            break;
        }
        if (c.unicode() >= 0x80) {
            return false;
        }
        prefix += c;
    }
    qsizetype end = 0;
    for (; end < prefix.size(); ++end) {
        if (prefix[end].unicode() < 0x20) {
            break;
        }
    }
    prefix.truncate(end);
    if (prefix.isEmpty()) {
        return false;
    }
    // Lower case: NOCASE compares folded to lower, so "Z" + 1 would be "[", below "z".
    *lo = prefix.toLower();
    *hi = *lo;
    const qsizetype last = hi->size() - 1;
    (*hi)[last] = QChar(char16_t((*hi)[last].unicode() + 1));
    return true;
}

// An operand: a column, a literal, or (for nested parentheses) handled by the parser.
struct Operand {
    enum Kind { Column, Number, Text, Date, Boolean, Null } kind = Null;
    int field = -1;
    double number = 0;
    bool integral = false;
    QString text;
    double serial = 0;
    int literal = -1;     // a number of the text: its ordinal
    bool negated = false; // written with a minus ("-0" too, whose value has no sign to show it)
};

} // namespace

// Where a bound value of a parsed condition comes from: a number of the text, or a fixed value.
struct ParamSource {
    int literal = -1;
    bool negative = false;
    int field = -1; // the column the number is compared with, -1 for none
    Stored constant;
};

struct ConditionTemplate {
    QString sql;
    std::vector<ParamSource> sources;
};

namespace {

[[noreturn]] void Mismatch(const QString& text, const FieldDef& f)
{
    throw JetError(err::CriteriaTypeMismatch,
                   QStringLiteral("Data type mismatch in expression \"%1\" (field \"%2\")").arg(text, f.name));
}

// A literal in the stored form of the column it is compared with.
Stored LiteralFor(const Operand& o, const FieldDef* f, const QString& text)
{
    if (o.kind == Operand::Null) {
        return std::monostate{};
    }
    if (!f) {
        switch (o.kind) {
        case Operand::Number:
        case Operand::Boolean:
            return o.integral || o.kind == Operand::Boolean ? Stored(int64_t(o.number)) : Stored(o.number);
        case Operand::Text:
            return o.text;
        case Operand::Date:
            return SerialToIso(o.serial);
        default:
            return std::monostate{};
        }
    }
    switch (f->type) {
    case dbBoolean:
    case dbByte:
    case dbInteger:
    case dbLong:
    case dbCurrency:
    case dbSingle:
    case dbDouble:
        if (o.kind == Operand::Number || o.kind == Operand::Boolean) {
            if (o.kind == Operand::Boolean || o.integral) {
                return int64_t(o.number);
            }
            return o.number;
        }
        if (o.kind == Operand::Date) {
            return o.serial;
        }
        Mismatch(text, *f);
    case dbDate:
        if (o.kind == Operand::Number) {
            return SerialToIso(o.number);
        }
        if (o.kind == Operand::Date) {
            return SerialToIso(o.serial);
        }
        if (o.kind == Operand::Text) {
            double serial = 0;
            if (ParseDateLiteral(o.text, &serial)) {
                return SerialToIso(serial);
            }
        }
        Mismatch(text, *f);
    case dbText:
    case dbMemo:
        if (o.kind == Operand::Text) {
            return o.text;
        }
        Mismatch(text, *f);
    default:
        Mismatch(text, *f);
    }
}

class Parser {
public:
    Parser(const TableInfo& table, const QString& text, bool throughTextIndex,
           std::vector<ParamSource>* sources = nullptr)
        : table_(table), text_(text), tokens_(Tokenize(text)), sources_(sources), throughTextIndex_(throughTextIndex)
    {
    }

    // False when the SQL depends on the value of a number, not only on where it stands.
    bool ShapeOnly() const { return shapeOnly_; }
    // Whether a Like term reads its rows through the text index.
    bool Narrowed() const { return narrowed_; }

    SqlPart Parse()
    {
        SqlPart out;
        if (peek().kind == Tok::End) {
            return out;
        }
        out.sql = Or(out.params);
        if (peek().kind != Tok::End) {
            Syntax(text_, peek().position, QStringLiteral("unexpected text"));
        }
        if (predicates_ == 1 && !negated_) {
            out.decided = std::move(decided_);
        }
        return out;
    }

private:
    const Token& peek(int ahead = 0) const { return tokens_[std::min(pos_ + ahead, int(tokens_.size()) - 1)]; }
    const Token& next() { return tokens_[std::min(pos_++, int(tokens_.size()) - 1)]; }
    bool IsKeyword(const Token& t, const char* word) const
    {
        return t.kind == Tok::Name && !t.integral && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool Accept(const char* word)
    {
        if (IsKeyword(peek(), word)) {
            ++pos_;
            return true;
        }
        return false;
    }

    QString Or(std::vector<Stored>& params)
    {
        // One list, joined once: a long chain costs its length, not its square.
        QStringList terms{And(params)};
        while (Accept("OR")) {
            terms << And(params);
        }
        return terms.size() == 1 ? terms.front() : '(' + terms.join(QStringLiteral(" OR ")) + ')';
    }

    QString And(std::vector<Stored>& params)
    {
        QStringList terms{Not(params)};
        while (Accept("AND")) {
            terms << Not(params);
        }
        return terms.size() == 1 ? terms.front() : '(' + terms.join(QStringLiteral(" AND ")) + ')';
    }

    QString Not(std::vector<Stored>& params)
    {
        // NOT NOT ... is read in a loop: a long run of them must not use the stack.
        int nots = 0;
        while (Accept("NOT")) {
            ++nots;
        }
        if (nots > 0) {
            Deeper();
        }
        QString sql = Predicate(params);
        if (nots > 0) {
            --depth_;
        }
        // An even run cancels out; an odd one is one NOT.
        if (nots % 2 == 0) {
            return sql;
        }
        negated_ = true;
        return QStringLiteral("(NOT ") + sql + ')';
    }

    // Nested parentheses and NOTs are read recursively; a bound keeps a hostile text off the stack's end.
    void Deeper()
    {
        if (++depth_ > kMaxDepth) {
            throw JetError(err::QueryTooComplex,
                           QStringLiteral("Expression too complex (nested more than %1 deep): \"%2\"")
                               .arg(kMaxDepth)
                               .arg(text_.left(200)));
        }
    }

    bool StartsParenthesizedCondition() const
    {
        // "(" followed by anything but a lone literal ... ")" is a nested condition.
        return peek().kind == Tok::LParen;
    }

    Operand ReadOperand()
    {
        const Token& t = next();
        Operand o;
        switch (t.kind) {
        case Tok::Name: {
            if (!t.integral) {
                if (IsKeyword(t, "TRUE") || IsKeyword(t, "YES") || IsKeyword(t, "ON")) {
                    o.kind = Operand::Boolean;
                    o.number = -1;
                    return o;
                }
                if (IsKeyword(t, "FALSE") || IsKeyword(t, "NO") || IsKeyword(t, "OFF")) {
                    o.kind = Operand::Boolean;
                    o.number = 0;
                    return o;
                }
                if (IsKeyword(t, "NULL")) {
                    o.kind = Operand::Null;
                    return o;
                }
                for (const char* word : {"AND", "OR", "NOT", "LIKE", "IS", "BETWEEN", "IN"}) {
                    if (IsKeyword(t, word)) {
                        Syntax(text_, t.position, QStringLiteral("operand expected"));
                    }
                }
            }
            // "Table.Field" is accepted when the table is this one.
            QString name = t.text;
            if (peek().kind == Tok::Op && peek().text == ".") {
                // never produced by the tokenizer; kept simple
            }
            const int field = table_.Find(name);
            if (field < 0) {
                throw JetError(err::UnknownName,
                               QStringLiteral("Unknown field \"%1\" in expression \"%2\" on table \"%3\"")
                                   .arg(name, text_, table_.name));
            }
            o.kind = Operand::Column;
            o.field = field;
            return o;
        }
        case Tok::Number:
            o.kind = Operand::Number;
            o.number = t.number;
            o.integral = t.integral;
            o.literal = t.ordinal;
            return o;
        case Tok::Op:
            if (t.text == "-" && peek().kind == Tok::Number) {
                const Token& num = next();
                o.kind = Operand::Number;
                o.number = -num.number;
                o.integral = num.integral;
                o.literal = num.ordinal;
                o.negated = true;
                return o;
            }
            Syntax(text_, t.position, QStringLiteral("operand expected"));
        case Tok::String:
            o.kind = Operand::Text;
            o.text = t.text;
            return o;
        case Tok::Date:
            if (!ParseDateLiteral(t.text, &o.serial)) {
                Syntax(text_, t.position, QStringLiteral("bad date"));
            }
            o.kind = Operand::Date;
            return o;
        default:
            Syntax(text_, t.position, QStringLiteral("operand expected"));
        }
    }

    QString Column(int field) const { return QuoteIdentifier(table_.fields[size_t(field)].name); }

    QString Side(const Operand& o, const FieldDef* other, std::vector<Stored>& params)
    {
        if (o.kind == Operand::Column) {
            return Column(o.field);
        }
        params.push_back(LiteralFor(o, other, text_));
        if (sources_) {
            ParamSource source;
            if (o.kind == Operand::Number && o.integral && o.literal >= 0) {
                source.literal = o.literal;
                source.negative = o.negated;
                source.field = other ? int(other - table_.fields.data()) : -1;
            } else if (o.kind == Operand::Number) {
                shapeOnly_ = false;
            } else {
                source.constant = params.back();
            }
            sources_->push_back(source);
        }
        return QStringLiteral("?");
    }

    void Constant(std::vector<Stored>& params, const Stored& value)
    {
        params.push_back(value);
        if (sources_) {
            ParamSource source;
            source.constant = value;
            sources_->push_back(source);
        }
    }

    QString Predicate(std::vector<Stored>& params)
    {
        if (StartsParenthesizedCondition()) {
            next();
            Deeper();
            const QString inner = Or(params);
            if (next().kind != Tok::RParen) {
                Syntax(text_, peek().position, QStringLiteral("missing )"));
            }
            --depth_;
            return inner;
        }
        ++predicates_;
        const Operand left = ReadOperand();
        const FieldDef* leftField = left.kind == Operand::Column ? &table_.fields[size_t(left.field)] : nullptr;
        const Token& t = peek();

        if (IsKeyword(t, "IS")) {
            next();
            const bool negate = Accept("NOT");
            if (!Accept("NULL")) {
                Syntax(text_, peek().position, QStringLiteral("Null expected after Is"));
            }
            return '(' + Side(left, nullptr, params) +
                   (negate ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
        }
        bool negate = false;
        if (IsKeyword(t, "NOT") &&
            (IsKeyword(peek(1), "LIKE") || IsKeyword(peek(1), "BETWEEN") || IsKeyword(peek(1), "IN"))) {
            next();
            negate = true;
        }
        if (Accept("LIKE")) {
            const Token& p = next();
            if (p.kind != Tok::String) {
                Syntax(text_, p.position, QStringLiteral("pattern text expected after Like"));
            }
            if (!ValidLikePattern(p.text)) {
                throw JetError(err::InvalidPattern, QStringLiteral("Invalid pattern string \"%1\"").arg(p.text));
            }
            const QString lhs = Side(left, nullptr, params);
            const bool textField = leftField && (leftField->type == dbText || leftField->type == dbMemo);
            QStringList terms;
            if (throughTextIndex_ && !negate && textField && table_.InTextIndex(left.field)) {
                TextIndexMatch match{table_.textIndex, table_.name, lhs, QString()};
                // An index with positions finds the rows of "*run*" by itself: no row is read to decide.
                match.query = table_.textIndexPositions ? TextIndexPhrase(p.text) : QString();
                if (!match.query.isEmpty()) {
                    narrowed_ = true;
                    Constant(params, match.query);
                    const QString term = match.Term();
                    decided_ = std::move(match);
                    return term;
                }
                // The text index gives the rows that hold every three letters of the pattern's plain runs;
                // jet_like still decides each of them.
                match.query = TextIndexQuery(p.text);
                if (!match.query.isEmpty()) {
                    narrowed_ = true;
                    Constant(params, match.query);
                    terms << match.Term();
                }
            }
            QString lo;
            QString hi;
            if (!negate && textField && LikePrefixRange(p.text, &lo, &hi)) {
                // The range lets SQLite search the column's index.
                Constant(params, lo);
                Constant(params, hi);
                terms << lhs + QStringLiteral(" COLLATE NOCASE >= ? AND ") + lhs +
                             QStringLiteral(" COLLATE NOCASE < ?");
            }
            Constant(params, p.text);
            terms << QStringLiteral("jet_like(%1, ?)").arg(lhs);
            if (terms.size() > 1) {
                return '(' + terms.join(QStringLiteral(" AND ")) + ')';
            }
            return negate ? QStringLiteral("(NOT ") + terms.front() + ')' : terms.front();
        }
        if (Accept("BETWEEN")) {
            const Operand low = ReadOperand();
            if (!Accept("AND")) {
                Syntax(text_, peek().position, QStringLiteral("And expected in Between"));
            }
            const Operand high = ReadOperand();
            const QString a = Side(left, nullptr, params);
            const QString b = Side(low, leftField, params);
            const QString c = Side(high, leftField, params);
            return QStringLiteral("(%1 %2BETWEEN %3 AND %4)").arg(a, negate ? QStringLiteral("NOT ") : QString(), b, c);
        }
        if (Accept("IN")) {
            if (next().kind != Tok::LParen) {
                Syntax(text_, peek().position, QStringLiteral("( expected after In"));
            }
            QString sql =
                '(' + Side(left, nullptr, params) + (negate ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("));
            bool first = true;
            for (;;) {
                const Operand item = ReadOperand();
                sql += (first ? QString() : QStringLiteral(", ")) + Side(item, leftField, params);
                first = false;
                const Token& sep = next();
                if (sep.kind == Tok::RParen) {
                    break;
                }
                if (sep.kind != Tok::Comma) {
                    Syntax(text_, sep.position, QStringLiteral(", or ) expected"));
                }
            }
            return sql + QStringLiteral("))");
        }
        if (t.kind == Tok::Op && t.text != "-") {
            const QString op = next().text;
            const Operand right = ReadOperand();
            const FieldDef* rightField = right.kind == Operand::Column ? &table_.fields[size_t(right.field)] : nullptr;
            if (left.kind == Operand::Null || right.kind == Operand::Null) {
                return QStringLiteral("(NULL)"); // a comparison with Null is never true
            }
            const QString a = Side(left, rightField, params);
            const QString b = Side(right, leftField, params);
            return '(' + a + ' ' + op + ' ' + b + ')';
        }
        // A lone column or value stands for "is not zero".
        if (left.kind == Operand::Column) {
            return '(' + Column(left.field) + QStringLiteral(" <> 0)");
        }
        if (left.kind == Operand::Boolean || left.kind == Operand::Number) {
            shapeOnly_ = false;
            return left.number != 0 ? QStringLiteral("(1)") : QStringLiteral("(0)");
        }
        Syntax(text_, t.position, QStringLiteral("operator expected"));
    }

    const TableInfo& table_;
    QString text_;
    std::vector<Token> tokens_;
    int pos_ = 0;
    std::vector<ParamSource>* sources_;
    bool shapeOnly_ = true;
    bool throughTextIndex_;
    bool narrowed_ = false;
    std::optional<TextIndexMatch> decided_; // the last Like the text index decides
    int predicates_ = 0;                    // comparisons, Likes and the like, parentheses not counted
    bool negated_ = false;                  // a NOT stands before some of them
    static constexpr int kMaxDepth = 100;
    int depth_ = 0;
};

// The text with its whole numbers taken out, when it is made only of names, whole numbers, spaces,
// comparisons and parentheses (the key conditions programs build row after row). Those texts parse
// to the same SQL whatever the numbers are, so one parse serves them all.
bool NumberShape(const QString& text, QString* shape, std::vector<int64_t>* numbers)
{
    const qsizetype n = text.size();
    // Written in place: the shape is never longer than the text.
    shape->resize(n);
    QChar* out = shape->data();
    qsizetype length = 0;
    const QChar* in = text.constData();
    const auto isNameChar = [](char16_t c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    for (qsizetype i = 0; i < n;) {
        const char16_t c = in[i].unicode();
        if (c >= '0' && c <= '9' && (i == 0 || !isNameChar(in[i - 1].unicode()))) {
            qsizetype j = i;
            while (j < n && in[j].unicode() >= '0' && in[j].unicode() <= '9') {
                ++j;
            }
            // A longer run is no whole number the parser keeps exact; it is parsed without the cache.
            if (j - i > 15) {
                return false;
            }
            int64_t value = 0;
            for (qsizetype k = i; k < j; ++k) {
                value = value * 10 + (in[k].unicode() - '0');
            }
            if ((j < n && (isNameChar(in[j].unicode()) || in[j] == '.'))) {
                return false;
            }
            numbers->push_back(value);
            out[length++] = QChar('#');
            i = j;
            continue;
        }
        if (!isNameChar(c) && c != ' ' && c != '=' && c != '<' && c != '>' && c != '(' && c != ')' && c != ',' &&
            c != '-') {
            return false;
        }
        out[length++] = QChar(c);
        ++i;
    }
    shape->resize(length);
    return true;
}

// ---- Like patterns ----

// Case folding for Like. The Kelvin sign and the long s would fold onto "k" and "s"; they stay letters of
// their own, so that every match of an ASCII start lies in its NOCASE range and the index serves it.
QChar LikeFold(QChar c)
{
    if (c.unicode() < 0x80) {
        return c >= 'A' && c <= 'Z' ? QChar(char16_t(c.unicode() + 32)) : c;
    }
    if (c.unicode() == 0x212A || c.unicode() == 0x017F) {
        return c;
    }
    return c.toCaseFolded();
}

struct PatternItem {
    enum Kind { Literal, Any, One, Digit, Set } kind = Literal;
    QChar literal; // Literal: the folded char
    QString chars; // Set: pairs of range ends
    bool negate = false;
};

bool CompilePattern(const QString& pattern, std::vector<PatternItem>* out)
{
    const int n = pattern.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        PatternItem item;
        if (c == '*') {
            item.kind = PatternItem::Any;
        } else if (c == '?') {
            item.kind = PatternItem::One;
        } else if (c == '#') {
            item.kind = PatternItem::Digit;
        } else if (c == '[') {
            const int close = pattern.indexOf(']', i + 1);
            if (close < 0) {
                return false;
            }
            QString body = pattern.mid(i + 1, close - i - 1);
            i = close;
            if (body.isEmpty()) {
                continue; // "[]" matches the empty text
            }
            item.kind = PatternItem::Set;
            if (body.size() > 1 && body[0] == '!') {
                item.negate = true;
                body = body.mid(1);
            }
            for (int k = 0; k < body.size(); ++k) {
                QChar from = body[k];
                QChar to = from;
                if (k + 2 < body.size() && body[k + 1] == '-') {
                    to = body[k + 2];
                    k += 2;
                    if (to < from) {
                        return false;
                    }
                }
                item.chars += from;
                item.chars += to;
            }
        } else {
            item.literal = LikeFold(c);
        }
        if (out) {
            out->push_back(item);
        }
    }
    return true;
}

bool InSet(const PatternItem& item, QChar c)
{
    const QChar variants[] = {c, c.toLower(), c.toUpper()};
    bool found = false;
    for (QChar v : variants) {
        for (int k = 0; k + 1 < item.chars.size(); k += 2) {
            if (v >= item.chars[k] && v <= item.chars[k + 1]) {
                found = true;
            }
        }
    }
    return found != item.negate;
}

bool MatchOne(const PatternItem& item, QChar c)
{
    switch (item.kind) {
    case PatternItem::One:
        return true;
    case PatternItem::Digit:
        return c.isDigit();
    case PatternItem::Set:
        return InSet(item, c);
    case PatternItem::Literal:
        return LikeFold(c) == item.literal;
    default:
        return false;
    }
}

bool Match(const std::vector<PatternItem>& items, const QString& text)
{
    // Classic wildcard matching: remember the last "*" and retry from one character further.
    size_t p = 0;
    int t = 0;
    size_t starP = std::string::npos;
    int starT = 0;
    const int n = text.size();
    while (t < n) {
        if (p < items.size() && items[p].kind == PatternItem::Any) {
            starP = p++;
            starT = t;
        } else if (p < items.size() && MatchOne(items[p], text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < items.size() && items[p].kind == PatternItem::Any) {
        ++p;
    }
    return p == items.size();
}

// A compiled pattern as jet_like keeps it between rows. A pattern of ASCII letters and "*" only is also
// kept as its runs of letters, folded: such a pattern is decided on the text's UTF-8 bytes as they are,
// since no character outside ASCII folds onto an ASCII letter (LikeFold) and no byte of one is below 0x80.
struct CompiledPattern {
    std::vector<PatternItem> items;
    bool plain = false;
    std::vector<std::string> runs; // between the "*"s, in order
    bool openStart = false;        // begins with "*"
    bool openEnd = false;          // ends with "*"
};

void DeletePattern(void* p)
{
    delete static_cast<CompiledPattern*>(p);
}

bool Compile(const QString& pattern, CompiledPattern* out)
{
    if (!CompilePattern(pattern, &out->items)) {
        return false;
    }
    out->plain = true;
    std::string run;
    bool afterStar = false;
    for (size_t i = 0; i < out->items.size(); ++i) {
        const PatternItem& item = out->items[i];
        if (item.kind == PatternItem::Any) {
            if (i == 0) {
                out->openStart = true;
            }
            if (!afterStar) {
                out->runs.push_back(run);
                run.clear();
            }
            afterStar = true;
            continue;
        }
        if (item.kind != PatternItem::Literal || item.literal.unicode() >= 0x80) {
            out->plain = false;
            return true;
        }
        afterStar = false;
        run += char(item.literal.unicode());
    }
    out->openEnd = afterStar;
    if (!afterStar) {
        out->runs.push_back(run);
    }
    return true;
}

inline char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

bool SameFolded(const char* text, const std::string& run, size_t from = 0)
{
    for (size_t i = from; i < run.size(); ++i) {
        if (FoldAscii(text[i]) != run[i]) {
            return false;
        }
    }
    return true;
}

// The first place at or after from where run stands in text[0, end), or npos.
size_t FindFolded(const char* text, size_t from, size_t end, const std::string& run)
{
    if (run.empty()) {
        return from;
    }
    const char first = run[0];
    const char upper = first >= 'a' && first <= 'z' ? char(first - 32) : first;
    for (size_t i = from; i + run.size() <= end; ++i) {
        if ((text[i] == first || text[i] == upper) && SameFolded(text + i, run, 1)) {
            return i;
        }
    }
    return std::string::npos;
}

// Match for a plain pattern: the first run at the start unless the pattern opens with "*", the last at the
// end unless it ends with one, the others in order, each as early as it can stand.
bool MatchPlain(const CompiledPattern& p, const char* text, size_t n)
{
    const std::vector<std::string>& runs = p.runs;
    if (runs.size() == 1 && !p.openStart && !p.openEnd) {
        return n == runs[0].size() && SameFolded(text, runs[0]);
    }
    size_t first = 0;
    size_t last = runs.size();
    size_t start = 0;
    size_t end = n;
    if (!p.openStart) {
        if (n < runs[0].size() || !SameFolded(text, runs[0])) {
            return false;
        }
        start = runs[0].size();
        first = 1;
    }
    if (!p.openEnd) {
        const std::string& tail = runs.back();
        if (end < start + tail.size() || !SameFolded(text + end - tail.size(), tail)) {
            return false;
        }
        end -= tail.size();
        --last;
    }
    for (size_t r = first; r < last; ++r) {
        const size_t at = FindFolded(text, start, end, runs[r]);
        if (at == std::string::npos) {
            return false;
        }
        start = at + runs[r].size();
    }
    return true;
}

bool MatchCompiled(const CompiledPattern& p, sqlite3_value* value)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int bytes = sqlite3_value_bytes(value);
    if (p.plain) {
        return MatchPlain(p, text ? text : "", size_t(std::max(bytes, 0)));
    }
    return Match(p.items, QString::fromUtf8(text, bytes));
}

void JetLike(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    auto* compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(context, 1));
    if (!compiled) {
        const QString pattern =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])), sqlite3_value_bytes(argv[1]));
        auto made = std::make_unique<CompiledPattern>();
        if (!Compile(pattern, made.get())) {
            sqlite3_result_error(context, "Invalid pattern string", -1);
            return;
        }
        CompiledPattern local = *made;
        sqlite3_set_auxdata(context, 1, made.release(), DeletePattern);
        // SQLite may drop the cache at once; the local copy serves this call.
        sqlite3_result_int(context, MatchCompiled(local, argv[0]) ? 1 : 0);
        return;
    }
    sqlite3_result_int(context, MatchCompiled(*compiled, argv[0]) ? 1 : 0);
}

// Fails the statement as damaged: a row the text index holds is missing from its table.
void UnreadableRow(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_error(context, "a row the text index names cannot be read from its table", -1);
    sqlite3_result_error_code(context, SQLITE_CORRUPT);
}

} // namespace

bool ValidLikePattern(const QString& pattern)
{
    return CompilePattern(pattern, nullptr);
}

QString TextIndexName(const QString& table)
{
    return QStringLiteral("_jet_text_") + table;
}

QString TextIndexQuery(const QString& pattern)
{
    std::vector<PatternItem> items;
    if (!CompilePattern(pattern, &items)) {
        return QString();
    }
    // Runs of plain characters that the index folds as jet_like does: printable ASCII only (other
    // letters may fold apart in the index's tokenizer and jet_like's matching). Each run of three or more
    // gives its three-letter pieces; a row must hold them all.
    QStringList pieces;
    QString run;
    const auto endRun = [&] {
        for (qsizetype i = 0; i + 3 <= run.size(); ++i) {
            QString piece = run.mid(i, 3);
            piece.replace(u'"', QStringLiteral("\"\""));
            piece = u'"' + piece + u'"';
            if (!pieces.contains(piece)) {
                pieces << piece;
            }
        }
        run.clear();
    };
    for (const PatternItem& item : items) {
        const char16_t c = item.literal.unicode();
        if (item.kind == PatternItem::Literal && c >= 0x20 && c < 0x7F) {
            run += item.literal;
        } else {
            endRun();
        }
    }
    endRun();
    return pieces.join(QStringLiteral(" AND "));
}

QString TextIndexPhrase(const QString& pattern)
{
    std::vector<PatternItem> items;
    if (!CompilePattern(pattern, &items)) {
        return QString();
    }
    qsizetype first = 0;
    qsizetype last = qsizetype(items.size());
    while (first < last && items[size_t(first)].kind == PatternItem::Any) {
        ++first;
    }
    while (last > first && items[size_t(last - 1)].kind == PatternItem::Any) {
        --last;
    }
    if (first == 0 || last == qsizetype(items.size()) || last - first < 3) {
        return QString();
    }
    QString run;
    for (qsizetype i = first; i < last; ++i) {
        const PatternItem& item = items[size_t(i)];
        const char16_t c = item.literal.unicode();
        // The index folds the Kelvin sign and the long s onto "k" and "s"; jet_like keeps them apart.
        if (item.kind != PatternItem::Literal || c < 0x20 || c >= 0x7F || c == u'k' || c == u's') {
            return QString();
        }
        run += item.literal;
    }
    run.replace(u'"', QStringLiteral("\"\""));
    return u'"' + run + u'"';
}

// A row the index names that the table cannot give back sits on a damaged page: said, not dropped from the list.
QString TextIndexMatch::Rows() const
{
    const QString name = QuoteIdentifier(index);
    return QStringLiteral("SELECT rowid FROM %1 WHERE %1.%2 MATCH ? AND (EXISTS (SELECT 1 FROM %3 WHERE "
                          "rowid = %1.rowid) OR jet_unreadable_row())")
        .arg(name, column, QuoteIdentifier(table));
}

QString TextIndexMatch::Term() const
{
    return QStringLiteral("rowid IN (") + Rows() + ')';
}

void RegisterFunctions(sqlite3* db)
{
    sqlite3_create_function_v2(db, "jet_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, JetLike, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "jet_unreadable_row", 0, SQLITE_UTF8, nullptr, UnreadableRow, nullptr, nullptr,
                               nullptr);
}

SqlPart ParseCondition(const TableInfo& table, const QString& text, bool throughTextIndex)
{
    // Kept from call to call with their capacity: the key conditions of a loop allocate nothing here.
    thread_local QString shape;
    thread_local std::vector<int64_t> numbers;
    numbers.clear();
    if (!NumberShape(text, &shape, &numbers)) {
        Parser parser(table, text, throughTextIndex);
        SqlPart out = parser.Parse();
        out.narrowed = parser.Narrowed();
        return out;
    }
    // A text of this shape has no quotes, so no Like: with the text index or without, it reads the same.
    if (const auto found = table.conditions.constFind(shape); found != table.conditions.constEnd()) {
        const ConditionTemplate& cached = **found;
        SqlPart out;
        out.sql = cached.sql;
        out.params.reserve(cached.sources.size());
        for (const ParamSource& source : cached.sources) {
            if (source.literal < 0) {
                out.params.push_back(source.constant);
                continue;
            }
            Operand number;
            number.kind = Operand::Number;
            number.integral = true;
            number.number =
                double(source.negative ? -numbers[size_t(source.literal)] : numbers[size_t(source.literal)]);
            out.params.push_back(
                LiteralFor(number, source.field >= 0 ? &table.fields[size_t(source.field)] : nullptr, text));
        }
        return out;
    }
    auto made = std::make_shared<ConditionTemplate>();
    Parser parser(table, text, throughTextIndex, &made->sources);
    SqlPart out = parser.Parse();
    if (parser.ShapeOnly()) {
        if (table.conditions.size() >= 512) {
            table.conditions.clear();
        }
        made->sql = out.sql;
        table.conditions.insert(shape, std::move(made));
    }
    return out;
}

std::vector<SortKey> ParseSort(const TableInfo& table, const QString& text)
{
    std::vector<SortKey> keys;
    if (text.trimmed().isEmpty()) {
        return keys;
    }
    for (const QString& rawItem : text.split(',')) {
        const QString item = rawItem.trimmed();
        if (item.isEmpty()) {
            throw JetError(err::SyntaxError, QStringLiteral("Syntax error in sort \"%1\"").arg(text));
        }
        QString name;
        QString rest;
        if (item.startsWith('[')) {
            const int close = item.indexOf(']');
            if (close < 0) {
                throw JetError(err::SyntaxError, QStringLiteral("Syntax error in sort \"%1\"").arg(text));
            }
            name = item.mid(1, close - 1);
            rest = item.mid(close + 1).trimmed();
        } else {
            const QStringList words = item.split(' ', Qt::SkipEmptyParts);
            name = words.value(0);
            rest = words.mid(1).join(' ');
            if (words.size() > 2) {
                throw JetError(err::SyntaxError, QStringLiteral("Syntax error in sort \"%1\"").arg(text));
            }
        }
        SortKey key;
        if (rest.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) {
            key.descending = true;
        } else if (!rest.isEmpty() && rest.compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0) {
            throw JetError(err::SyntaxError, QStringLiteral("Syntax error in sort \"%1\"").arg(text));
        }
        key.field = table.Find(name);
        if (key.field < 0) {
            throw JetError(
                err::UnknownName,
                QStringLiteral("Unknown field \"%1\" in sort \"%2\" on table \"%3\"").arg(name, text, table.name));
        }
        keys.push_back(key);
    }
    return keys;
}

} // namespace platform::jet::detail
