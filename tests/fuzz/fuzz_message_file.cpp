// The message file (APPRAISE.CMG) as the shell reads it: texts of [Messages] and [Labels] by key, at
// most 254 characters.
#include "FuzzSupport.h"

#include "platform/profile/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString file = fuzz::ScratchFile("APPRAISE.CMG");
    fuzz::WriteFile(file, bytes);
    const fuzz::Names names = fuzz::NamesIn(bytes, 12);
    for (const QString& section : {QStringLiteral("Messages"), QStringLiteral("Labels")}) {
        for (const QString& key : names.keys) {
            const QString text = platform::profile::ReadProfileString(file, section, key, QString());
            const QString shown = text.left(254);
            if (!text.startsWith(shown) || shown.size() > 254) {
                fuzz::Fail("message text", key);
            }
        }
    }
    return 0;
}
