/*
 * Lays out a small table by hand, a header line and one row per grade with its letter and flow
 * range, and keeps the range labels so that their texts can be replaced. The constructor fills in
 * initial ranges, and showRangeTexts overwrites them once a threshold table is there. No layout
 * manages the labels, so the size hint is worked out from their positions.
 */
#include "windows/referencetable.h"

#include "platform/tx.h"
#include "windows/fieldedit.h"

#include <QLabel>

namespace ped {

ReferenceTable::ReferenceTable(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("tab_los");
    auto *header = new QLabel(tx("Win.Label39"), this);
    header->setObjectName("Label39");
    setHint(header, qs(text("Levels.header.hint")));
    header->setAlignment(Qt::AlignCenter);
    header->setGeometry(40, 30, 48, 18);
    auto *flowHeader = new QLabel(tx("Win.Label31"), this);
    flowHeader->setObjectName("Label31");
    flowHeader->setAlignment(Qt::AlignCenter);
    flowHeader->setGeometry(96, 30, 137, 18);
    // Indexed by grade, so the names must stay in grade order with one for each grade.
    const char *letterNames[kGradeCount] = { "Label26", "Label41", "Label44", "Label45", "Label46", "Label47" };
    const std::array<std::string, kGradeCount> &initial = initialRangeTexts();
    for (const LosGrade g : kGrades) {
        auto *letter = new QLabel(qs(gradeLetter(g)), this);
        letter->setObjectName(letterNames[g]);
        letter->setAlignment(Qt::AlignCenter);
        // Rows are 24 pixels apart from 56 down: grade 0 sits at 56, grade 5 at 176.
        letter->setGeometry(40, 56 + 24 * g, 48, 18);
        const QString hint = qs(gradeHint(g));
        if (!hint.isEmpty())
            setHint(letter, hint);
        auto *range = new QLabel(qs(initial[g]), this);
        range->setObjectName(QString("lab_range%1").arg(g));
        range->setAlignment(Qt::AlignCenter);
        range->setGeometry(96, 56 + 24 * g, 137, 18);
        // A label does not paint its palette's window colour unless this is on.
        range->setAutoFillBackground(true);
        QPalette palette = range->palette();
        palette.setColor(QPalette::Window, QColor(0xAC, 0xFF, 0x59));
        palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
        range->setPalette(palette);
        QFont font = range->font();
        font.setPointSize(10);
        font.setBold(true);
        range->setFont(font);
        rangeLabels[g] = range;
    }
}

QSize ReferenceTable::minimumSizeHint() const
{
    // QRect's right and bottom are the last pixel inside, hence the + 1 before the margin of 8.
    // With six grades the range labels end at 96 + 137 = 233 and 176 + 18 = 194, which gives 241
    // by 202.
    QRect used;
    for (const QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        used |= w->geometry();
    return QSize(used.right() + 1 + 8, used.bottom() + 1 + 8);
}

void ReferenceTable::showRangeTexts(const LevelTables *tables, FacilityClass facilityClass)
{
    if (!tables)
        return;
    const std::array<std::string, kGradeCount> texts = losRangeTexts(*tables, facilityClass);
    for (int g = 0; g < kGradeCount; ++g)
        rangeLabels[g]->setText(qs(texts[g]));
}

} // namespace ped
