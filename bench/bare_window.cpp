// Baseline for start-up: a bare Qt Widgets main window with one Chinese menu, built as the
// program is. With --dialog a small modal dialog follows its first paint, as the program's start
// dialog does. Runs until closed (Ctrl+Q) or ended; bench_xwatch watches it from outside.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace {

class Window : public QMainWindow {
public:
    bool withDialog = false;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QMainWindow::paintEvent(e);
        if (!withDialog || painted_)
            return;
        painted_ = true;
        QTimer::singleShot(0, this, [this] {
            QDialog dialog(this);
            dialog.setWindowTitle(QStringLiteral("開始"));
            auto *layout = new QVBoxLayout(&dialog);
            layout->addWidget(new QLabel(QStringLiteral("開啟新的分析"), &dialog));
            auto *ok = new QPushButton(QStringLiteral("確定"), &dialog);
            ok->setDefault(true);
            QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
            layout->addWidget(ok);
            dialog.exec();
        });
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window w;
    w.withDialog = argc > 1 && std::strcmp(argv[1], "--dialog") == 0;
    w.setWindowTitle(QStringLiteral("行人設施服務水準"));
    QMenu *file = w.menuBar()->addMenu(QStringLiteral("檔案(&F)"));
    file->addAction(QStringLiteral("結束(&X)"), QKeySequence(Qt::CTRL | Qt::Key_Q), &w, &QWidget::close);
    w.resize(1024, 768);
    w.showMaximized();
    return app.exec();
}
