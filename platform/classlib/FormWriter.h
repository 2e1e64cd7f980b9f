#pragma once
// The form writer's list of a component's named resources, in the order they were written. A
// resource name in the form data has at most 32 characters; each name is written once.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

class TFormWriter {
public:
    static constexpr int MaxResourceName = 32;

    // Adds a resource; false (and nothing added) for an empty name, a name longer than
    // MaxResourceName or a name already written.
    bool WriteResource(const QString& name, const QByteArray& data);
    const QList<QPair<QString, QByteArray>>& Resources() const { return resources_; }
    // The resources as the form data holds them: name to base64.
    QJsonObject ToJson() const;

private:
    QList<QPair<QString, QByteArray>> resources_;
};
