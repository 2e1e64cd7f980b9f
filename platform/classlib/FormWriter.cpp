/*
 * Keeps a component's resources as an ordered list of name and bytes, refusing bad names, and
 * renders them as JSON of base64 text.
 */
#include "FormWriter.h"

bool TFormWriter::WriteResource(const QString& name, const QByteArray& data) {
    if (name.isEmpty() || name.size() > MaxResourceName) return false;
    // Linear search; a repeated name is refused, never replaced.
    for (const auto& resource : resources_)
        if (resource.first == name) return false;
    resources_.append({name, data});
    return true;
}

QJsonObject TFormWriter::ToJson() const {
    QJsonObject json;
    for (const auto& [name, data] : resources_)
        json.insert(name, QString::fromLatin1(data.toBase64()));
    return json;
}
