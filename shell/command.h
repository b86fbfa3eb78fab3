#pragma once
// A main-window command and its two faces, the menu item and the tool button (either may be
// missing): one handler runs from both, and one call sets both faces' states.

#include <QAction>

#include <initializer_list>
#include <utility>

namespace ped {

enum class CommandState {
    On, // enabled and shown
    Disabled, // disabled and shown
    Off, // disabled; the menu item hidden, the tool button shown disabled
    Hidden, // disabled and both faces hidden (the browser strip)
};

class Command {
public:
    Command() = default;
    Command(QAction *item, QAction *button)
        : item_(item)
        , button_(button)
    {
    }

    QAction *item() const { return item_; }
    QAction *button() const { return button_; }

    void set(CommandState state) const
    {
        const bool enabled = state == CommandState::On;
        for (QAction *face : { item_, button_ })
            if (face)
                face->setEnabled(enabled);
        if (item_)
            item_->setVisible(state == CommandState::On || state == CommandState::Disabled);
        if (button_)
            button_->setVisible(state != CommandState::Hidden);
    }
    // Enables or disables both faces, leaving what is shown as it is.
    void setEnabled(bool enabled) const
    {
        for (QAction *face : { item_, button_ })
            if (face)
                face->setEnabled(enabled);
    }
    bool isEnabled() const { return (item_ ? item_ : button_)->isEnabled(); }

    // Runs `handler` when either face is triggered.
    template <typename Handler> void onTriggered(QObject *context, Handler handler) const
    {
        for (QAction *face : { item_, button_ })
            if (face)
                QObject::connect(face, &QAction::triggered, context, handler);
    }

private:
    QAction *item_ = nullptr;
    QAction *button_ = nullptr;
};

// A list of commands and the states they take.
inline void setStates(std::initializer_list<std::pair<const Command &, CommandState>> states)
{
    for (const auto &[command, state] : states)
        command.set(state);
}

} // namespace ped
