#pragma once

#include <QString>
#include <QVariant>

namespace kestova {

/// A JSON object in a file of the library folder, read anew for every look-up and replaced in one
/// step for every change. A file that is not a JSON object reads as empty; the next change sets it
/// aside under the suffix ".corrupt". Safe on any thread.
class JsonStore {
public:
    explicit JsonStore(QString fileName);

    /// Invalid when there is no such entry.
    QVariant value(const QString& key) const;

    /// An invalid value removes the entry. False when nothing could be stored.
    bool setValue(const QString& key, const QVariant& value) const;

private:
    QString path() const;

    QString fileName_;
};

} // namespace kestova
