#pragma once
// The help system: the program's own help window over a Qt help collection, and the platform's
// help interface that opens it on the contents, the index or a context topic by number.
//
// Each build has its book: the Chinese build pedestrian-zh.qhc, the English build
// pedestrian-en.qhc, each a collection holding the book's .qch, built from help/ at build time.
// A context number n is the book's keyword identifier "topic.n"; the book may also map the number
// with a control, "topic.n.<window>.<control>" or "topic.n.<control>", to the control's own section.

#include "platform/platform.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <memory>

class QHelpEngine;
class QLineEdit;
class QListView;
class QTabWidget;
class QToolButton;
class QTreeView;

namespace ped {

// The collection file name of a book ("pedestrian-zh.qhc", "pedestrian-en.qhc").
QString helpCollectionName(bool english);
// The identifier of a context number in the books, with a control ("edt_flow", "ChiForm1.edt_flow")
// when given.
QString helpTopicId(int number, const QString &control = QString());
// Where this build's help collection lies: beside the program, else in the installed data
// folder (<prefix>/share/pedestrian). Empty when neither has it.
QString locateHelpCollection();

// The page view: reads the pages and pictures out of the help file.
class HelpBrowser final : public QTextBrowser {
    Q_OBJECT
public:
    HelpBrowser(QHelpEngine *engine, QWidget *parent);
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QHelpEngine *engine_;
};

// The help window: contents and index (with a search field) beside the page, back and forward,
// and the start page. A top-level window of its own, reused for every request.
class HelpViewer final : public QWidget {
    Q_OBJECT
public:
    // The engine is set up and stays owned by the caller.
    explicit HelpViewer(QHelpEngine *engine);

    void showContents();
    void showIndex();
    void showPage(const QUrl &url);
    QUrl startPage() const;

    QTabWidget *tabs = nullptr;
    QTreeView *contents = nullptr;
    QLineEdit *indexSearch = nullptr;
    QListView *index = nullptr;
    HelpBrowser *page = nullptr;
    QToolButton *backButton = nullptr, *forwardButton = nullptr, *homeButton = nullptr;

private:
    void present();
    void selectInContents(const QUrl &url);
    void openKeyword(const QString &keyword);
    QHelpEngine *engine_;
};

// The platform's help interface on the help window. The help file is opened at the first
// request; a missing or unreadable file, or a number the book does not know, is said in a
// message instead of showing an empty window.
class QtHelpSystem final : public Help {
public:
    // `collection` empty: this build's collection is looked for at the first request.
    explicit QtHelpSystem(QString collection = {});
    ~QtHelpSystem() override;

    void contents() override;
    void index() override;
    void context(int topic, const QString &control) override;
    using Help::context;

    // The window, once a request has opened it.
    HelpViewer *viewer() const { return viewer_; }
    QString collection() const { return collection_; }

private:
    bool open();
    void fail(const QString &text);

    QString collection_;
    bool located_ = false;
    QHelpEngine *engine_ = nullptr;
    QPointer<HelpViewer> viewer_;
};

std::unique_ptr<Help> makeQtHelp(QString collection = {});

} // namespace ped
