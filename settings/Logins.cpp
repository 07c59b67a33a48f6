/*
 * Reads, adds, writes and deletes rows of 11Logins, with curLogin as the one record that all of
 * these steps share. OpenLoginList leaves a filtered, sorted list in rsLogins, and ReadLoginRecord
 * copies its current row into curLogin. In the other direction AddLogin starts a row and
 * WriteLoginFields fills it from curLogin, copying the signature picture before the row is stored.
 * Passwords are kept only as the number LoginChecksum computes, and the text copies made on the
 * way are overwritten before they are released. Every table access goes through rsSettings, so the
 * settings database must be open.
 */
#include "settings/Logins.h"

#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/Text.h"
#include "platform/jet/JetError.h"
#include "platform/system/Files.h"
#include "settings/SettingsDb.h"

#include <QFileInfo>
#include <QLineEdit>

namespace settings {

namespace jet = platform::jet;
using appraisaldb::curLogin;

jet::Recordset rsLogins;

namespace {

const QString kLoginsTable = QStringLiteral("11Logins");

// Keeps the low 32 bits; going through unsigned types makes the wrap-around well defined.
// 2147483648 becomes -2147483648.
int32_t Wrap(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// The ranges are the ASCII digits and letters, so an accented letter counts as "anything else".
// With base 13, "1" weighs 14, "a" 16, "A" 20 and "-" 24.
int16_t CodeWeight(int code, int16_t base)
{
    if (code >= 48 && code <= 57)
        return static_cast<int16_t>(base + 1);
    if (code >= 97 && code <= 122)
        return static_cast<int16_t>(base + 3);
    if (code >= 65 && code <= 90)
        return static_cast<int16_t>(base + 7);
    return static_cast<int16_t>(base + 11);
}

} // namespace

void WipeText(QString& text)
{
    // On a shared buffer data() would first make a private copy, and the loop would overwrite that
    // copy instead of the real text.
    if (text.isDetached()) {
        // Through a volatile pointer, so the stores are not dropped as dead before the release.
        volatile char16_t* chars = reinterpret_cast<char16_t*>(text.data());
        for (qsizetype i = 0; i < text.size(); ++i)
            chars[i] = u'\0';
    }
    text = QString();
}

void WipeBytes(QByteArray& bytes)
{
    // The same condition as in WipeText: data() on shared bytes would detach and clear a new copy.
    if (bytes.isDetached()) {
        volatile char* data = bytes.data();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            data[i] = '\0';
    }
    bytes = QByteArray();
}

void ClearPasswordBox(QLineEdit* box)
{
    if (!box)
        return;
    QString held = box->text(); // shares the box's own buffer
    // A text set from a literal lives in read-only memory and was never typed.
    if (!held.isEmpty() && held.data_ptr().isMutable()) {
        // held and the box share one buffer here, so a plain data() would detach. constData() with
        // the cast reaches the characters the box itself holds.
        volatile char16_t* chars = reinterpret_cast<char16_t*>(const_cast<QChar*>(held.constData()));
        for (qsizetype i = 0; i < held.size(); ++i)
            chars[i] = u'\0';
    }
    held = QString();
    box->setText(QString());
}

// With base 13, "a1" gives 1 x 16 x 97 + 2 x 14 x 49 = 1552 + 1372 = 2924. Blanks go before the
// positions are counted, so "a 1" gives 2924 too. Changing a weight or the order here would make
// the checksums already stored stop matching.
int32_t StringChecksum(const QString& text, int16_t base)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    QByteArray codes = platform::basic::EncodeWindows1252(compact);
    int32_t sum = 0;
    for (int i = 0; i < codes.size(); ++i) {
        const int code = static_cast<unsigned char>(codes.at(i));
        // The product is formed in 64 bits, so a long text cannot overflow it before Wrap reduces
        // it.
        const int64_t term = static_cast<int64_t>(i + 1) * CodeWeight(code, base) * code;
        sum = Wrap(static_cast<int64_t>(sum) + Wrap(term));
    }
    // The text is often a password.
    WipeText(compact);
    WipeBytes(codes);
    return sum;
}

// StringChecksum drops blanks by itself, but not tabs or line ends; trimming takes those off the
// ends of the password. The name is not trimmed.
int32_t LoginChecksum(const QString& name, const QString& password)
{
    QString trimmed = password.trimmed();
    QString joined = name + trimmed;
    const int32_t sum = StringChecksum(joined, 13);
    WipeText(joined);
    WipeText(trimmed);
    return sum;
}

QString LoginPictureName(int32_t loginId, const QString& picturePath)
{
    return QStringLiteral("L") + QString::number(loginId) + appshell::GetFileNameExtension(picturePath);
}

// Filter and sort act on the recordset opened from rsSettings, so both must be set before
// OpenRecordset. rsLogins is a recordset of its own and stays open when the table behind
// rsSettings is closed.
void OpenLoginList(const QString& filter)
{
    OpenSettingsTable(kLoginsTable);
    try {
        rsSettings.SetFilter(filter);
        rsSettings.SetSort(QStringLiteral("txtName"));
        rsLogins = rsSettings.OpenRecordset();
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
    CloseSettingsTable();
}

void ReadLoginRecord(const QString& photoFolder)
{
    try {
        curLogin.numLogin_Id = ToLong(rsLogins.Field(QStringLiteral("numLogin_Id")));
        curLogin.numPassword = ToLong(rsLogins.Field(QStringLiteral("numPassword")));
        curLogin.numPicture = ToInteger(rsLogins.Field(QStringLiteral("numPicture")));
        curLogin.txtName = TextOrEmpty(rsLogins.Field(QStringLiteral("txtName")));
        curLogin.txtComments = TextOrEmpty(rsLogins.Field(QStringLiteral("txtComments")));
        curLogin.txtHiddenNotes = TextOrEmpty(rsLogins.Field(QStringLiteral("txtHiddenNotes")));
        const QString picture = TextOrEmpty(rsLogins.Field(QStringLiteral("txtPicture")));
        // A row without a file name counts as having no picture, whatever its numPicture says, so
        // that the flag and the path in curLogin agree.
        if (picture.isEmpty()) {
            curLogin.txtPicture.clear();
            curLogin.numPicture = 0;
        } else {
            curLogin.txtPicture = photoFolder + picture;
        }
        // The row has only the checksum; clearing keeps a password typed for another login from
        // staying with this one.
        curLogin.txtPassword.clear();
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
}

// Needs curLogin.numLogin_Id to be set already, since the picture's file name is built from it.
// The caller has called AddNew or Edit, and calls Update only after true.
bool WriteLoginFields(jet::Recordset& recordset)
{
    try {
        recordset.SetField(QStringLiteral("txtName"), curLogin.txtName);
        recordset.SetField(QStringLiteral("numPassword"), curLogin.numPassword);
        recordset.SetField(QStringLiteral("numPicture"), curLogin.numPicture);
        if (curLogin.numPicture != 0) {
            const QString name = LoginPictureName(curLogin.numLogin_Id, curLogin.txtPicture);
            const QString target = appshell::txtPhotosPath + name;
            // An unchanged picture already is the target file and must not be copied onto itself.
            // Case is ignored, as Windows does for file names.
            if (target.compare(curLogin.txtPicture, Qt::CaseInsensitive) != 0) {
                // Only a regular file of a picture's size is copied: a FIFO or device would block the copy.
                // A failed copy leaves the file there was.
                if (!appshell::IsPictureSource(curLogin.txtPicture) ||
                    !appraisaldb::CopyPictureFile(curLogin.txtPicture, target)) {
                    appshell::ShowWarning(QStringLiteral("Pic2"), curLogin.txtPicture);
                    return false;
                }
            }
            // From here on curLogin has the bare file name, as the row does, and no longer the
            // full path that ReadLoginRecord builds.
            curLogin.txtPicture = name;
            recordset.SetField(QStringLiteral("txtPicture"), name);
        } else {
            curLogin.txtPicture.clear();
            recordset.SetField(QStringLiteral("txtPicture"), QString());
        }
        recordset.SetField(QStringLiteral("txtComments"), curLogin.txtComments);
        recordset.SetField(QStringLiteral("txtHiddenNotes"), curLogin.txtHiddenNotes);
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
    return true;
}

bool AddLogin()
{
    OpenSettingsTable(kLoginsTable);
    try {
        rsSettings.AddNew();
        // The engine gives the row its number at AddNew, so it can be read before Update;
        // WriteLoginFields needs it for the picture's name.
        curLogin.numLogin_Id = rsSettings.Field(QStringLiteral("numLogin_Id")).ToInt32();
        if (!WriteLoginFields(rsSettings)) {
            rsSettings.CancelUpdate();
            CloseSettingsTable();
            return false;
        }
        rsSettings.Update();
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
    CloseSettingsTable();
    return true;
}

// The row goes first: a database failure leaves through ReportSettingsDbFailure, so the pictures
// of a login that is still stored are not removed. A row that is not found is no error, and its
// pictures are removed all the same.
void DeleteLogin()
{
    const int32_t loginId = curLogin.numLogin_Id;
    OpenSettingsTable(kLoginsTable);
    try {
        rsSettings.FindFirst(QStringLiteral("numLogin_Id = ") + QString::number(loginId));
        if (!rsSettings.NoMatch())
            rsSettings.Delete();
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
    CloseSettingsTable();

    // "L5" with any extension or none, never "L51.jpg": one plain read of the folder's names.
    platform::system::NameMatch pictures;
    pictures.stems.append(QStringLiteral("L") + QString::number(loginId));
    platform::system::RemoveFilesByName(appshell::txtPhotosPath, pictures);
}

} // namespace settings
