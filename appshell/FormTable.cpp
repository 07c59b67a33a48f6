/*
 * Keeps a creator and at most one current form for a name. A lookup builds the form when none is
 * held; the form's own unloaded signal marks it, and the next lookup replaces a marked one. The
 * table deletes its forms in clear, and QPointer turns null if something else deletes one first.
 */
#include "appshell/FormTable.h"

#include "platform/ui/Form.h"

namespace appshell {

FormTable::~FormTable()
{
    clear();
}

void FormTable::add(const QString& name, Creator creator)
{
    entries_[name].creator = std::move(creator);
}

bool FormTable::contains(const QString& name) const
{
    return entries_.count(name) != 0;
}

platform::ui::Form* FormTable::instance(const QString& name)
{
    const auto it = entries_.find(name);
    if (it == entries_.end() || !it->second.creator) {
        return nullptr;
    }
    Entry& entry = it->second;
    // The mark is needed beside isLoaded: a form that was made but not yet loaded is not loaded
    // either, and must be handed out again rather than replaced.
    if (entry.form && !entry.form->isLoaded() && entry.form->property("velorReleased").toBool()) {
        // Released by its unload; it may still be running the handler that closed it.
        entry.form->deleteLater();
        // deleteLater leaves the pointer set until the event loop runs, so it is cleared here to
        // let a new form be made at once.
        entry.form = nullptr;
    }
    if (!entry.form) {
        platform::ui::Form* form = entry.creator();
        entry.form = form;
        QObject::connect(form, &platform::ui::Form::unloaded, form,
                         [](platform::ui::Form* unloaded) { unloaded->setProperty("velorReleased", true); });
    }
    return entry.form.data();
}

platform::ui::Form* FormTable::existing(const QString& name) const
{
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second.form.data();
}

FormFactory FormTable::factory()
{
    return [this](const QString& name) { return instance(name); };
}

void FormTable::clear()
{
    for (auto& [name, entry] : entries_) {
        delete entry.form.data();
        entry.form = nullptr;
    }
}

} // namespace appshell
