/*
 * Passes each help request on to a help system that a shared module creates at the first request.
 * The three requests all go through system(), which loads the module, resolves its factory
 * function and keeps the object made for later requests. A failed attempt shows an error and keeps
 * no help system, so the next request tries again.
 */
#include "platform/lazyhelp.h"

#include "platform/modules.h"
#include "platform/tx.h"
#include "texts/texts.h"

#include <QApplication>
#include <QLibrary>

namespace ped {

namespace {

const QString kModule = QStringLiteral("libpedhelp.so");

class LazyHelp final : public Help {
public:
    explicit LazyHelp(QString collection)
        : collection_(std::move(collection))
    {
    }

    void contents() override
    {
        if (Help *help = system())
            help->contents();
    }
    void index() override
    {
        if (Help *help = system())
            help->index();
    }
    void context(int topic, const QString &control) override
    {
        if (Help *help = system())
            help->context(topic, control);
    }

private:
    using Factory = Help *(*)(Messages *, Shell *, int, const QString &);

    // The help system of the module, loaded at the first request.
    Help *system()
    {
        if (system_)
            return system_.get();
        QString error;
        // The isLoaded() test skips the search when an earlier request loaded the library but got
        // no factory from it.
        if (!library_.isLoaded() && !loadProgramModule(library_, kModule, &error)) {
            fail(error);
            return nullptr;
        }
        // The name and the Factory type must match the extern "C" declaration in the header: the
        // cast checks neither.
        const auto create = reinterpret_cast<Factory>(library_.resolve("pedCreateHelp"));
        if (!create) {
            fail(library_.errorString());
            return nullptr;
        }
        system_.reset(create(platform().messages.get(), platform().shell.get(), int(language()), collection_));
        return system_.get();
    }

    // A module that cannot be loaded is a damaged installation, as an unreadable help file is.
    static void fail(const QString &reason)
    {
        showError(QApplication::activeWindow(), tx("Help.unreadable").arg(kModule, reason));
    }

    QString collection_;
    QLibrary library_;
    // Owns the object made by the factory; null until a request succeeds.
    std::unique_ptr<Help> system_;
};

} // namespace

std::unique_ptr<Help> makeLazyHelp(const QString &collection)
{
    return std::make_unique<LazyHelp>(collection);
}

} // namespace ped
