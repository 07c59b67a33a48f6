/*
 * Checks single words against a Hunspell dictionary and the program folder's own lexicon files,
 * and offers suggestions and set corrections. A successful open() comes first: it clears all
 * state, loads the dictionary, settles its byte encoding and reads the lexicons into memory.
 * Lookups then try tables keyed by the folded word before the word is turned into the dictionary's
 * bytes and handed to Hunspell. Additions change those tables and append a line to the lexicon
 * file, which the next open() reads back. Ignored words stay in memory and are gone after the next
 * open().
 */
#include "platform/spell/SpellChecker.h"

#include "platform/basic/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

namespace platform::spell {
namespace {

const QString DictionaryName = QStringLiteral("en_US");

// Folders where Hunspell dictionaries are installed on the desktops the programs run on.
QStringList DictionaryFolders()
{
    QStringList folders{QStringLiteral("/usr/share/hunspell"),          QStringLiteral("/usr/share/myspell"),
                        QStringLiteral("/usr/share/myspell/dicts"),     QStringLiteral("/usr/local/share/hunspell"),
                        QStringLiteral("/opt/homebrew/share/hunspell"), QStringLiteral("/Library/Spelling")};
    // The data locations can name a folder already listed above, such as /usr/share/hunspell;
    // removeDuplicates keeps the first of each, so the search order stands.
    folders += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("hunspell"),
                                         QStandardPaths::LocateDirectory);
    folders.removeDuplicates();
    return folders;
}

// Hunspell reads the curly apostrophe as the straight one; the lexicons of ours do the same.
QString Normalized(const QString& word)
{
    QString result = word;
    result.replace(QChar(0x2019), QChar('\'')).replace(QChar(0x02BC), QChar('\''));
    return result;
}

// The key of the lookup tables: "Don’t" and "don't" both give "don't".
QString Folded(const QString& word)
{
    return Normalized(word).toCaseFolded();
}

// Accepts what can stand on a lexicon line and read back as a word. A leading "#" would be read as
// a comment, and the control characters refused include the tab that separates columns and the
// line breaks. Hyphens and apostrophes pass.
bool IsSingleWord(const QString& word)
{
    if (word.isEmpty() || word.startsWith(QChar('#')))
        return false;
    for (QChar c : word) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// One letter does not count, so "A" is treated as a first capital instead. The test against
// toLower() asks for at least one letter with a case: "123" equals both its forms and gives false.
bool AllCapitals(const QString& word)
{
    return word.size() > 1 && word == word.toUpper() && word != word.toLower();
}

// The rest of the text keeps its case: "eBook" gives "EBook".
QString WithFirstCapital(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

// The lines of a lexicon file that hold something; each line decoded on its own, since a file
// begun on Windows may have had UTF-8 lines appended since.
QStringList ReadLexiconLines(QFile& file)
{
    QStringList lines;
    // Split as bytes before decoding, so that the choice of encoding for one line cannot affect
    // its neighbours.
    const QByteArray bytes = file.readAll();
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = platform::basic::DecodeText(line).trimmed();
        if (!text.isEmpty() && !text.startsWith(QChar('#')))
            lines << text;
    }
    return lines;
}

} // namespace

// The text encoding of the dictionary (its SET line); Hunspell takes and gives bytes in it.
struct SpellChecker::Encoding {
    // Standard uses the built-in converter in `standard`; Named looks one up by `name`, which is
    // empty otherwise.
    enum class Kind { Standard, Named };
    Kind kind = Kind::Standard;
    QStringConverter::Encoding standard = QStringConverter::Utf8;
    QByteArray name;

    // Returns null when Qt has no converter for the name, and open() then fails. An empty name
    // counts as UTF-8.
    static std::unique_ptr<Encoding> For(const QString& setName)
    {
        auto encoding = std::make_unique<Encoding>();
        const QString upper = setName.trimmed().toUpper();
        if (upper.isEmpty() || upper == u"UTF-8" || upper == u"UTF8") {
            encoding->standard = QStringConverter::Utf8;
            return encoding;
        }
        if (upper == u"ISO8859-1" || upper == u"ISO-8859-1") {
            encoding->standard = QStringConverter::Latin1;
            return encoding;
        }
        // The dictionary's spelling is tried first, then the one Qt may know it by: "ISO8859-15"
        // adds "ISO-8859-15", and "microsoft-cp1251" adds "windows-1251". The 8 and 12 are the
        // lengths of the prefixes cut off.
        QStringList candidates{setName.trimmed()};
        if (upper.startsWith(u"ISO8859-"))
            candidates << QStringLiteral("ISO-8859-") + upper.mid(8);
        if (upper.startsWith(u"MICROSOFT-CP"))
            candidates << QStringLiteral("windows-") + upper.mid(12);
        for (const QString& candidate : candidates) {
            const QByteArray name = candidate.toLatin1();
            // Both directions must work: words are encoded for lookups, and suggestions are
            // decoded.
            if (QStringEncoder(name.constData()).isValid() && QStringDecoder(name.constData()).isValid()) {
                encoding->kind = Kind::Named;
                encoding->name = name;
                return encoding;
            }
        }
        return nullptr;
    }

    // A converter keeps state, its error flag included, so each conversion takes a new one and one
    // word cannot affect the next.
    QStringEncoder encoder() const
    {
        return kind == Kind::Named ? QStringEncoder(name.constData()) : QStringEncoder(standard);
    }
    QStringDecoder decoder() const
    {
        return kind == Kind::Named ? QStringDecoder(name.constData()) : QStringDecoder(standard);
    }

    // Empty when the text holds a character the dictionary's encoding cannot hold: no word of
    // the dictionary can then match it.
    std::optional<std::string> encode(const QString& text) const
    {
        QStringEncoder toBytes = encoder();
        // Qt's encode() returns a proxy that converts when it is stored in the QByteArray, so
        // hasError() means something only after this line.
        const QByteArray bytes = toBytes.encode(text);
        if (toBytes.hasError())
            return std::nullopt;
        return bytes.toStdString();
    }
    QString decode(const std::string& bytes) const
    {
        QStringDecoder toText = decoder();
        return toText.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    }
};

SpellChecker::SpellChecker() = default;
// Defined below Encoding because destroying a std::unique_ptr to it needs the complete type.
SpellChecker::~SpellChecker() = default;

// Gives the path without its extension, the form open() takes, from the first folder that holds
// both files. When no folder does, the empty result makes open() fail with the installation
// message.
QString SpellChecker::FindSystemDictionary()
{
    for (const QString& folder : DictionaryFolders()) {
        const QString base = folder + QChar('/') + DictionaryName;
        if (QFileInfo::exists(base + QStringLiteral(".aff")) && QFileInfo::exists(base + QStringLiteral(".dic")))
            return base;
    }
    return {};
}

// False leaves the checker closed, whatever was open before. A lexicon that cannot be read is no
// failure: it adds a warning and the rest still loads.
bool SpellChecker::open(const QString& programFolder, const QString& dictionaryBase)
{
    hunspell_.reset();
    encoding_.reset();
    programFolder_.clear();
    encodingName_.clear();
    error_.clear();
    warnings_.clear();
    userWords_.clear();
    ownWords_.clear();
    ignoredFolded_.clear();
    corrections_.clear();
    correctionsFolded_.clear();

    if (dictionaryBase.isEmpty()) {
        error_ = QStringLiteral("The English spelling dictionary (%1.aff and %1.dic) was not found in %2. "
                                "Install the Hunspell en_US dictionary (on Debian: hunspell-en-us).")
                     .arg(DictionaryName, DictionaryFolders().join(QStringLiteral(", ")));
        return false;
    }
    const QString affPath = dictionaryBase + QStringLiteral(".aff");
    const QString dicPath = dictionaryBase + QStringLiteral(".dic");
    // Checked beforehand because the Hunspell constructor does not tell its caller that a file
    // could not be read.
    for (const QString& path : {affPath, dicPath}) {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable()) {
            error_ = QStringLiteral("The spelling dictionary file %1 is missing or cannot be read. "
                                    "Install the Hunspell en_US dictionary (on Debian: hunspell-en-us).")
                         .arg(QDir::toNativeSeparators(path));
            return false;
        }
    }

    auto hunspell =
        std::make_unique<Hunspell>(QFile::encodeName(affPath).constData(), QFile::encodeName(dicPath).constData());
    const QString setName = QString::fromStdString(hunspell->get_dict_encoding());
    auto encoding = Encoding::For(setName);
    if (!encoding) {
        error_ = QStringLiteral("The spelling dictionary %1 uses the text encoding %2, which cannot be read here.")
                     .arg(QDir::toNativeSeparators(affPath), setName);
        return false;
    }
    // Set only once the encoding is known, since isOpen() goes by hunspell_. The loading below
    // needs these members: the file paths use programFolder_, and addToHunspell() uses the other
    // two.
    hunspell_ = std::move(hunspell);
    encoding_ = std::move(encoding);
    encodingName_ = setName;
    programFolder_ = programFolder;

    // Main words end up in ownWords_ and Hunspell alone; the user's are also listed in userWords_,
    // so that inUserLexicon() can tell them apart.
    QStringList mainWords;
    loadWordList(MainLexiconName, &mainWords);
    loadWordList(SecondMainLexiconName, &mainWords);
    loadWordList(UserLexiconName, &userWords_);
    // Case counts here: "Smith" and "smith" both stay.
    userWords_.removeDuplicates();
    for (const QString& word : std::as_const(mainWords))
        addToHunspell(word);
    for (const QString& word : std::as_const(userWords_))
        addToHunspell(word);
    loadCorrections();
    return true;
}

bool SpellChecker::isOpen() const
{
    return hunspell_ != nullptr;
}

// open() clears the text but a later successful addition does not, so read it right after a call
// that returned false.
QString SpellChecker::errorString() const
{
    return error_;
}

QStringList SpellChecker::warnings() const
{
    return warnings_;
}

QString SpellChecker::programFolder() const
{
    return programFolder_;
}

QString SpellChecker::dictionaryEncoding() const
{
    return encodingName_;
}

// A missing file is normal and adds nothing. Words are appended to the target, duplicates
// included.
void SpellChecker::loadWordList(const QString& fileName, QStringList* target)
{
    QFile file(programFolder_ + QChar('/') + fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        warnings_ << QStringLiteral("The lexicon %1 cannot be read: %2")
                         .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
        return;
    }
    for (const QString& line : ReadLexiconLines(file)) {
        // Text after the first tab is ignored: "colour", a tab and a note give "colour". A first
        // column of several words is skipped.
        const QString word = line.section(QChar('\t'), 0, 0).trimmed();
        if (IsSingleWord(word))
            target->append(word);
    }
}

void SpellChecker::loadCorrections()
{
    QFile file(programFolder_ + QChar('/') + CorrectionLexiconName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        warnings_ << QStringLiteral("The lexicon %1 cannot be read: %2")
                         .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
        return;
    }
    for (const QString& line : ReadLexiconLines(file)) {
        const qsizetype tab = line.indexOf(QChar('\t'));
        if (tab < 0)
            continue;
        const QString wrong = line.left(tab).trimmed();
        const QString right = line.mid(tab + 1).trimmed();
        // The right side may hold blanks ("alot" to "a lot"), but a second tab makes the line
        // invalid.
        if (!IsSingleWord(wrong) || right.isEmpty() || right.contains(QChar('\t')))
            continue;
        // A later line for the same word replaces the earlier one, which lets a line appended by
        // addCorrection() win over an older one.
        corrections_.insert(wrong, right);
        correctionsFolded_.insert(Folded(wrong), right);
    }
}

// Needs encoding_ and hunspell_ set. Forms that differ only in case share a key: "Polish" and
// "polish" are two forms under "polish". A word the dictionary's encoding cannot hold is still
// kept in ownWords_.
void SpellChecker::addToHunspell(const QString& word)
{
    QStringList& forms = ownWords_[Folded(word)];
    const QString normalized = Normalized(word);
    if (!forms.contains(normalized))
        forms << normalized;
    // Also in Hunspell's own list, so that it can offer the word as a suggestion.
    if (auto bytes = encoding_->encode(normalized))
        hunspell_->add(*bytes);
}

// The folded key finds the candidates, then case decides: the form "Smith" accepts "Smith" and
// "SMITH" but not "smith", while "smith" accepts all three.
bool SpellChecker::ownWordsHold(const QString& word) const
{
    const auto found = ownWords_.constFind(Folded(word));
    if (found == ownWords_.constEnd())
        return false;
    const QString normalized = Normalized(word);
    for (const QString& form : *found) {
        // As written, in capitals, or with a first capital where the form begins in lower case.
        if (normalized == form || (AllCapitals(normalized) && normalized == form.toUpper()) ||
            normalized == WithFirstCapital(form))
            return true;
    }
    return false;
}

bool SpellChecker::hunspellKnows(const QString& word) const
{
    const auto bytes = encoding_->encode(word);
    return bytes && hunspell_->spell(*bytes);
}

// With no dictionary open every word passes, so a text is not marked wrong throughout. Ignored
// words match in any case.
bool SpellChecker::isCorrect(const QString& word) const
{
    if (!isOpen() || word.isEmpty())
        return true;
    return ignoredFolded_.contains(Folded(word)) || ownWordsHold(word) || hunspellKnows(word);
}

QStringList SpellChecker::suggest(const QString& word) const
{
    QStringList suggestions;
    if (!isOpen() || word.isEmpty())
        return suggestions;
    // The set correction goes first, and removeDuplicates() below keeps it there when Hunspell
    // offers the same word.
    if (auto correction = correctionFor(word))
        suggestions << *correction;
    if (const auto bytes = encoding_->encode(word)) {
        for (const std::string& suggestion : hunspell_->suggest(*bytes))
            suggestions << encoding_->decode(suggestion);
    }
    suggestions.removeDuplicates();
    suggestions.removeAll(word);
    return suggestions;
}

// Creates the file when it is missing. The line is written in UTF-8 whatever the older lines use,
// which works because ReadLexiconLines() decodes line by line.
bool SpellChecker::appendLine(const QString& fileName, const QString& line)
{
    if (programFolder_.isEmpty()) {
        error_ = QStringLiteral("The spelling checker is not open.");
        return false;
    }
    QFile file(programFolder_ + QChar('/') + fileName);
    QByteArray bytes;
    // A last line without its line break would be joined to the new one.
    if (file.open(QIODevice::ReadOnly)) {
        if (file.size() > 0 && file.seek(file.size() - 1) && file.read(1) != "\n")
            bytes += '\n';
        file.close();
    }
    bytes += line.toUtf8() + '\n';
    // QFile buffers its writes, so without the flush a full disk could go unnoticed here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush()) {
        error_ = QStringLiteral("The lexicon %1 cannot be written: %2")
                     .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
        return false;
    }
    return true;
}

bool SpellChecker::addToUserLexicon(const QString& word)
{
    const QString added = word.trimmed();
    if (!IsSingleWord(added)) {
        error_ = QStringLiteral("\"%1\" is not a single word.").arg(word);
        return false;
    }
    if (!isOpen()) {
        error_ = QStringLiteral("The spelling checker is not open.");
        return false;
    }
    // Compared with case, so "smith" can be added beside "Smith". A word already listed succeeds
    // without a second line in the file.
    if (userWords_.contains(added))
        return true;
    // The word counts in memory from here on; the result returned below speaks for the file.
    userWords_ << added;
    addToHunspell(added);
    return appendLine(UserLexiconName, added);
}

// Ignores case, unlike the test in addToUserLexicon(): with "Smith" listed, "smith" is found too.
bool SpellChecker::inUserLexicon(const QString& word) const
{
    return userWords_.contains(word.trimmed(), Qt::CaseInsensitive);
}

QStringList SpellChecker::userWords() const
{
    return userWords_;
}

void SpellChecker::ignoreAll(const QString& word)
{
    if (!word.isEmpty())
        ignoredFolded_.insert(Folded(word));
}

// An entry spelled exactly like the word is returned as it stands. Otherwise the folded entry
// takes on the word's case: with "teh" to "the", "TEH" gives "THE" and "Teh" gives "The".
std::optional<QString> SpellChecker::correctionFor(const QString& word) const
{
    if (const auto exact = corrections_.constFind(word); exact != corrections_.constEnd())
        return *exact;
    const auto found = correctionsFolded_.constFind(Folded(word));
    if (found == correctionsFolded_.constEnd())
        return std::nullopt;
    if (AllCapitals(word))
        return found->toUpper();
    if (!word.isEmpty() && word.at(0).isUpper())
        return WithFirstCapital(*found);
    return *found;
}

bool SpellChecker::addCorrection(const QString& wrong, const QString& right)
{
    const QString from = wrong.trimmed();
    const QString to = right.trimmed();
    // A tab or line break in the replacement would break the file's format of one tab-separated
    // pair per line.
    if (!IsSingleWord(from) || to.isEmpty() || to.contains(QChar('\t')) || to.contains(QChar('\n')) ||
        to.contains(QChar('\r'))) {
        error_ = QStringLiteral("\"%1\" -> \"%2\" is not a correction that can be kept.").arg(wrong, right);
        return false;
    }
    if (!isOpen()) {
        error_ = QStringLiteral("The spelling checker is not open.");
        return false;
    }
    // Replaces an earlier correction of the same word in memory; the older line stays in the file,
    // and the one appended after it wins at the next open().
    corrections_.insert(from, to);
    correctionsFolded_.insert(Folded(from), to);
    return appendLine(CorrectionLexiconName, from + QChar('\t') + to);
}

} // namespace platform::spell
