// The question at start about documents that a crash left unsaved: a list of them and the
// buttons Recover (the default) and Discard.
#include "platform/platform.h"
#include "platform/tx.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ped {
namespace {

// Nothing is kept between calls: ask() builds the dialog, runs it and lets it go, so each question
// starts from the documents passed in.
class QtRecoveryQuestion final : public RecoveryQuestion {
public:
    RecoveryAnswer ask(QWidget *parent, const QList<RecoveryListItem> &documents) override
    {
        // The top-level window is taken as owner because the caller may pass an inner widget; a
        // null parent gives a dialog with no owner.
        QDialog dialog(parent ? parent->window() : nullptr);
        dialog.setObjectName("RecoveryForm");
        dialog.setWindowTitle(tx("RecoveryForm.caption"));
        // The layout and widgets are children of the dialog, which deletes them when it goes out
        // of scope.
        auto *layout = new QVBoxLayout(&dialog);
        auto *prompt = new QLabel(tx("RecoveryForm.prompt"), &dialog);
        prompt->setWordWrap(true);
        layout->addWidget(prompt);

        auto *list = new QTreeWidget(&dialog);
        list->setObjectName("lit_recover");
        list->setAccessibleName(tx("RecoveryForm.lit_recover.accessibleName"));
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setHeaderLabels({ tx("RecoveryForm.column.name"), tx("RecoveryForm.column.original"),
            tx("RecoveryForm.column.changed") });
        for (const RecoveryListItem &d : documents) {
            // An empty original marks a document with no file behind it, so the column says so
            // instead of staying blank.
            const QString original = d.original.isEmpty() ? tx("RecoveryForm.newDocument") : d.original;
            auto *row = new QTreeWidgetItem(
                list, { d.name, original, d.changed.toLocalTime().toString("yyyy/MM/dd HH:mm:ss") });
            row->setToolTip(1, original);
        }
        // Done after the rows are in, since the widths come from their contents; the 3 must match
        // the header labels above.
        for (int column = 0; column < 3; ++column)
            list->resizeColumnToContents(column);
        prompt->setBuddy(list);
        layout->addWidget(list);

        auto *buttons = new QDialogButtonBox(&dialog);
        QPushButton *recover = buttons->addButton(tx("RecoveryForm.btn_recover"), QDialogButtonBox::AcceptRole);
        recover->setObjectName("btn_recover");
        QPushButton *discard = buttons->addButton(tx("RecoveryForm.btn_discard"), QDialogButtonBox::DestructiveRole);
        discard->setObjectName("btn_discard");
        recover->setDefault(true);
        layout->addWidget(buttons);

        // Stays Later when the dialog is closed by Escape or its title bar, as neither handler
        // runs then. The handlers capture it by reference, which holds because exec() returns
        // before it goes out of scope.
        RecoveryAnswer answer = RecoveryAnswer::Later;
        QObject::connect(recover, &QPushButton::clicked, &dialog, [&] {
            answer = RecoveryAnswer::Recover;
            dialog.accept();
        });
        QObject::connect(discard, &QPushButton::clicked, &dialog, [&] {
            answer = RecoveryAnswer::Discard;
            // Accepting only ends exec(), whose result is ignored; the choice travels in answer.
            dialog.accept();
        });
        // Each dimension takes the larger value: a hint of 400x300 gives 560x300.
        dialog.resize(dialog.sizeHint().expandedTo(QSize(560, 240)));
        recover->setFocus();
        dialog.exec();
        return answer;
    }
};

} // namespace

std::unique_ptr<RecoveryQuestion> makeQtRecoveryQuestion()
{
    return std::make_unique<QtRecoveryQuestion>();
}

} // namespace ped
