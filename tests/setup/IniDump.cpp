/*
 * Opens the settings file and reads each named section in the given order. It emits one line per
 * key, in the order ReadSection lists the keys, and reads each value with an empty default.
 */
#include "IniDump.h"

#include "IniFiles.h"
#include "Strings.h"

QStringList StoredKeys(const ShortString& fileName, const QStringList& sections) {
    TIniFile file(fileName);
    QStringList lines;
    for (const QString& name : sections) {
        const ShortString section(name);
        TStringList keys;
        file.ReadSection(section, keys);
        for (int k = 0; k < keys.Count(); ++k) {
            lines << name + '/' + keys[k].toQString() + '=' +
                         file.ReadString(section, keys[k], "").toQString();
        }
    }
    return lines;
}
