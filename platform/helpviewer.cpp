/*
 * Shows the help book in a window of its own and answers requests for the contents, the index or
 * one topic. QtHelpSystem passes each request through open(), which finds the collection, checks
 * the book and builds the viewer, or reports why it cannot. HelpViewer sets a contents tree and a
 * keyword index beside a HelpBrowser; choosing an entry sets the browser's source, and the
 * resulting signal moves the contents selection to match. They share one engine, which
 * QtHelpSystem creates and deletes and which must outlive the viewer.
 */
#include "platform/helpviewer.h"

#include "platform/tx.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace ped {

QString helpCollectionName(bool english)
{
    return english ? QStringLiteral("pedestrian-en.qhc") : QStringLiteral("pedestrian-zh.qhc");
}

// Topic 12 gives "topic.12", and with the control "form.edit" it gives "topic.12.form.edit". The
// book's identifiers must be spelled the same way, since context() looks them up by this text.
QString helpTopicId(int number, const QString &control)
{
    const QString id = QStringLiteral("topic.") + QString::number(number);
    return control.isEmpty() ? id : id + '.' + control;
}

QString locateHelpCollection()
{
    const QString name = helpCollectionName(isEnglish());
    const QDir program(QCoreApplication::applicationDirPath());
    // The folder of the program comes first; the second path suits a program installed in a folder
    // beside share.
    for (const QString &candidate : { program.filePath(name), program.filePath("../share/pedestrian/" + name) }) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

HelpBrowser::HelpBrowser(QHelpEngine *engine, QWidget *parent)
    : QTextBrowser(parent)
    , engine_(engine)
{
    setObjectName("helpPage");
    // Links are followed by the window, which knows the book from the rest of the world.
    setOpenLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    // Pages and pictures come out of the help file; anything else (a web address) is the desktop's.
    if (name.scheme() == QLatin1String("qthelp"))
        return engine_->fileData(name);
    return QTextBrowser::loadResource(type, name);
}

// Builds the widgets, then connects them, and loads no page: that waits for the first show call.
// The engine must already be set up, as its contents and index models are attached here.
HelpViewer::HelpViewer(QHelpEngine *engine)
    : QWidget(nullptr, Qt::Window)
    , engine_(engine)
{
    setObjectName("HelpViewer");
    setWindowTitle(tx("Help.caption"));
    // The help window never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto *bar = new QHBoxLayout;
    auto button = [&](const char *name, const char *textKey, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(tx(textKey));
        b->setToolTip(tx(textKey));
        b->setAccessibleName(tx(textKey));
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->addWidget(b);
        return b;
    };
    backButton = button("helpBack", "Help.back", QStyle::SP_ArrowBack);
    forwardButton = button("helpForward", "Help.forward", QStyle::SP_ArrowForward);
    homeButton = button("helpHome", "Help.home", QStyle::SP_DirHomeIcon);
    bar->addStretch();

    tabs = new QTabWidget(this);
    tabs->setObjectName("helpTabs");

    contents = new QTreeView;
    contents->setObjectName("helpContents");
    contents->setHeaderHidden(true);
    contents->setModel(engine_->contentModel());
    contents->setAccessibleName(tx("Help.contentsTab"));
    tabs->addTab(contents, tx("Help.contentsTab"));

    auto *indexPage = new QWidget;
    auto *indexLayout = new QVBoxLayout(indexPage);
    auto *searchLabel = new QLabel(tx("Help.indexSearch"), indexPage);
    indexSearch = new QLineEdit(indexPage);
    indexSearch->setObjectName("helpIndexSearch");
    indexSearch->setClearButtonEnabled(true);
    searchLabel->setBuddy(indexSearch);
    index = new QListView(indexPage);
    index->setObjectName("helpIndex");
    index->setModel(engine_->indexModel());
    index->setEditTriggers(QAbstractItemView::NoEditTriggers);
    index->setAccessibleName(tx("Help.indexTab"));
    indexLayout->addWidget(searchLabel);
    indexLayout->addWidget(indexSearch);
    indexLayout->addWidget(index);
    tabs->addTab(indexPage, tx("Help.indexTab"));

    page = new HelpBrowser(engine_, this);
    page->setAccessibleName(tx("Help.caption"));

    auto *split = new QSplitter(this);
    split->addWidget(tabs);
    split->addWidget(page);
    // Extra width goes to the page, while the tabs keep theirs when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({ 260, 640 });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    backButton->setShortcut(QKeySequence::Back);
    forwardButton->setShortcut(QKeySequence::Forward);
    // There is no history yet; the availability signals connected below switch these buttons from
    // now on.
    backButton->setEnabled(false);
    forwardButton->setEnabled(false);
    connect(backButton, &QToolButton::clicked, page, &QTextBrowser::backward);
    connect(forwardButton, &QToolButton::clicked, page, &QTextBrowser::forward);
    connect(homeButton, &QToolButton::clicked, this, [this] { showPage(startPage()); });
    connect(page, &QTextBrowser::backwardAvailable, backButton, &QToolButton::setEnabled);
    connect(page, &QTextBrowser::forwardAvailable, forwardButton, &QToolButton::setEnabled);
    // The signal comes for links, history steps and chosen entries alike, so the selection follows
    // however the page was reached.
    connect(page, &QTextBrowser::sourceChanged, this, &HelpViewer::selectInContents);

    // A page of the book opens here; an address outside it goes to the desktop.
    connect(page, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (url.scheme() == QLatin1String("qthelp"))
            page->setSource(url);
        else
            platform().shell->open(url.toString());
    });
    // activated serves the keyboard and clicked a single mouse click. Where the desktop activates
    // on one click both can fire, and the same page is then requested twice.
    connect(contents, &QTreeView::activated, this, [this](const QModelIndex &i) {
        if (QHelpContentItem *item = engine_->contentModel()->contentItemAt(i))
            showPage(item->url());
    });
    connect(contents, &QTreeView::clicked, this, [this](const QModelIndex &i) {
        if (QHelpContentItem *item = engine_->contentModel()->contentItemAt(i))
            showPage(item->url());
    });
    // The engine builds the contents in the background, so a page may be shown before the tree has
    // entries. The selection is therefore made again once they arrive.
    connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
        contents->expandToDepth(0);
        selectInContents(page->source());
    });
    // filter() narrows the list and returns its best match, which becomes current so that Enter
    // can open it.
    connect(indexSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QModelIndex first = engine_->indexModel()->filter(text);
        if (first.isValid())
            index->setCurrentIndex(first);
    });
    connect(indexSearch, &QLineEdit::returnPressed, this, [this] {
        const QModelIndex current = index->currentIndex();
        if (current.isValid())
            openKeyword(current.data().toString());
    });
    connect(index, &QListView::activated, this, [this](const QModelIndex &i) { openKeyword(i.data().toString()); });
    connect(index, &QListView::clicked, this, [this](const QModelIndex &i) { openKeyword(i.data().toString()); });

    resize(960, 680);
    // Uses the size set just above, so it must follow resize(). On a free area of 1920 by 1040 at
    // the origin the centres are (959, 519) and (479, 339), which puts the window at (480, 180).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QUrl HelpViewer::startPage() const
{
    // The first entry of the contents is the book's start page.
    QHelpContentModel *model = engine_->contentModel();
    if (QHelpContentItem *item = model->contentItemAt(model->index(0, 0)))
        return item->url();
    const QStringList docs = engine_->registeredDocumentations();
    return docs.isEmpty() ? QUrl() : QUrl("qthelp://" + docs.first() + "/doc/index.html");
}

// A keyword can lead to several pages, of which the first is opened. One that leads nowhere leaves
// the window as it is.
void HelpViewer::openKeyword(const QString &keyword)
{
    const QList<QHelpLink> links = engine_->documentsForKeyword(keyword);
    if (!links.isEmpty())
        showPage(links.first().url);
}

// An invalid address keeps the current page, but the window still comes to the front.
void HelpViewer::showPage(const QUrl &url)
{
    if (url.isValid())
        page->setSource(url);
    present();
}

void HelpViewer::showContents()
{
    // Tab numbers follow the order of the addTab calls in the constructor: 0 is the contents, 1
    // the index.
    tabs->setCurrentIndex(0);
    // The start page is loaded only when nothing has been shown yet, so a reader who returns finds
    // the last page again.
    if (page->source().isEmpty())
        page->setSource(startPage());
    present();
    contents->setFocus();
}

void HelpViewer::showIndex()
{
    tabs->setCurrentIndex(1);
    if (page->source().isEmpty())
        page->setSource(startPage());
    present();
    indexSearch->setFocus();
    // With the old search text selected, typing replaces it.
    indexSearch->selectAll();
}

void HelpViewer::present()
{
    // show() alone would leave a minimised window minimised.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void HelpViewer::selectInContents(const QUrl &url)
{
    // Marks the page's entry in the contents, so the reader sees where the page belongs.
    QHelpContentModel *model = engine_->contentModel();
    // Fragments are dropped on both sides, so a link to page.html#part still finds the entry for
    // page.html.
    QUrl pageUrl = url.adjusted(QUrl::RemoveFragment);
    // Searches depth first and returns the first match, so a page listed twice is marked at its
    // earlier place. It is a std::function because the lambda has to call itself by name.
    std::function<QModelIndex(const QModelIndex &)> find = [&](const QModelIndex &parent) -> QModelIndex {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex i = model->index(row, 0, parent);
            QHelpContentItem *item = model->contentItemAt(i);
            if (item && item->url().adjusted(QUrl::RemoveFragment) == pageUrl)
                return i;
            const QModelIndex below = find(i);
            if (below.isValid())
                return below;
        }
        return {};
    };
    const QModelIndex found = find(QModelIndex());
    // A page that is not in the contents leaves the selection alone. Setting the current entry
    // does not send clicked or activated, so the page is not loaded a second time.
    if (found.isValid())
        contents->setCurrentIndex(found);
}

// A path given here is taken as found; an empty one puts off the search until the first open().
QtHelpSystem::QtHelpSystem(QString collection)
    : collection_(std::move(collection))
    , located_(!collection_.isEmpty())
{
}

QtHelpSystem::~QtHelpSystem()
{
    // Widgets can only go while the application object exists; at the very end the process
    // takes them with it.
    if (!QCoreApplication::instance())
        return;
    // The viewer goes first because its views still use the engine's models.
    delete viewer_.data();
    delete engine_;
}

void QtHelpSystem::fail(const QString &text)
{
    beep(BeepKind::Error);
    message(QApplication::activeWindow(), text, tx("Msg.errorCaption"), MsgIcon::Error);
}

// On true both the engine and the viewer exist, which is what the callers rely on before using
// them. On false the user has already been told why, so callers just return.
bool QtHelpSystem::open()
{
    if (viewer_)
        return true;
    if (!located_) {
        collection_ = locateHelpCollection();
        located_ = true;
    }
    // The message names the full path when there is one, otherwise the bare file name that was
    // searched for.
    const QString shown = collection_.isEmpty() ? helpCollectionName(isEnglish()) : collection_;
    if (collection_.isEmpty() || !QFileInfo(collection_).isFile()) {
        fail(tx("Help.missing").arg(QDir::toNativeSeparators(shown)));
        located_ = false; // looked for again next time: it may have been put back
        return false;
    }
    // An engine that passed the checks is kept, so a new viewer can be built without reading the
    // book again. One that fails is deleted and the pointer cleared, so the next request starts
    // afresh.
    if (!engine_) {
        engine_ = new QHelpEngine(collection_);
        // Must precede setupData(), which opens the collection. Read-only use suits a shared
        // folder the user cannot write to.
        engine_->setReadOnly(true);
        engine_->setUsesFilterEngine(true);
        if (!engine_->setupData() || engine_->registeredDocumentations().isEmpty()) {
            // The reason is copied before the engine that holds it is deleted. The error text can
            // be empty when setup succeeded but no book is registered.
            const QString reason = engine_->error().isEmpty() ? tx("Help.noBook") : engine_->error();
            delete engine_;
            engine_ = nullptr;
            fail(tx("Help.unreadable").arg(QDir::toNativeSeparators(collection_), reason));
            return false;
        }
        // A book whose pages the collection names but cannot deliver is as good as missing.
        const QString book = engine_->registeredDocumentations().first();
        if (engine_->fileData(QUrl("qthelp://" + book + "/doc/index.html")).isEmpty()) {
            delete engine_;
            engine_ = nullptr;
            fail(tx("Help.unreadable").arg(QDir::toNativeSeparators(collection_), tx("Help.noBook")));
            return false;
        }
    }
    viewer_ = new HelpViewer(engine_);
    return true;
}

void QtHelpSystem::contents()
{
    if (open())
        viewer_->showContents();
}

void QtHelpSystem::index()
{
    if (open())
        viewer_->showIndex();
}

// Tries identifiers from the narrowest to the widest and stops at the first the book knows. Topic
// 12 with "form.edit" asks for "topic.12.form.edit", then "topic.12.edit", then "topic.12".
void QtHelpSystem::context(int topic, const QString &control)
{
    if (!open())
        return;
    // The most particular entry the book has: the control in its window, the control, the number.
    QStringList ids;
    if (!control.isEmpty()) {
        ids << helpTopicId(topic, control);
        // Without a dot the last part equals the whole control, and the same identifier would be
        // looked up twice.
        if (control.contains('.'))
            ids << helpTopicId(topic, control.section('.', -1));
    }
    ids << helpTopicId(topic);
    QList<QHelpLink> links;
    for (const QString &id : ids) {
        links = engine_->documentsForIdentifier(id);
        if (!links.isEmpty())
            break;
    }
    // The window is not brought forward here; the user gets just the message.
    if (links.isEmpty()) {
        fail(tx("Help.noTopic").arg(topic));
        return;
    }
    viewer_->showPage(links.first().url);
}

std::unique_ptr<Help> makeQtHelp(QString collection)
{
    return std::make_unique<QtHelpSystem>(std::move(collection));
}

} // namespace ped
