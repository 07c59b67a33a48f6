// The INI reader over any bytes: every look-up ends, and a value has no blanks around it.
#include "FuzzSupport.h"

#include "platform/profile/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString file = fuzz::ScratchFile("read.ini");
    fuzz::WriteFile(file, bytes);
    const fuzz::Names names = fuzz::NamesIn(bytes);
    for (const QString& section : names.sections) {
        for (const QString& key : names.keys) {
            const QString value = platform::profile::ReadProfileString(file, section, key, QStringLiteral("<none>"));
            if (value != value.trimmed()) {
                fuzz::Fail("value with blanks around it", value);
            }
        }
    }
    return 0;
}
