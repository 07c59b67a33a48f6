#pragma once

#include "appshell/modDispatch.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <map>

namespace appshell {

// A program's table of forms by name: one instance per name, made when first asked for. A form
// that has been unloaded is released and a fresh instance is made the next time, so every load
// starts from the form's design state.
class FormTable {
public:
    using Creator = std::function<platform::ui::Form*()>;

    FormTable() = default;
    ~FormTable();
    FormTable(const FormTable&) = delete;
    FormTable& operator=(const FormTable&) = delete;

    void add(const QString& name, Creator creator);
    bool contains(const QString& name) const;
    // The instance for the name (case-sensitive); nullptr for a name the table does not have.
    platform::ui::Form* instance(const QString& name);
    // The live instance, without making one.
    platform::ui::Form* existing(const QString& name) const;
    // A factory for SetFormFactory; the table must outlive its use.
    FormFactory factory();
    // Deletes every instance now (at the end of the program or of a test).
    void clear();

private:
    struct Entry {
        Creator creator;
        QPointer<platform::ui::Form> form;
    };
    std::map<QString, Entry> entries_;
};

} // namespace appshell
