#pragma once
// Base of every model object: one engine interface and a list of delegates.

#include <vellum/Unknown.h>

#include <QDataStream>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

// Base of every delegate protocol. A protocol is an abstract class whose
// callbacks have empty bodies; a delegate "implements" a callback by deriving
// from the protocol that declares it.
class GXPDFDelegate {
public:
    virtual ~GXPDFDelegate() = default;
};

class GXPDFObject : public std::enable_shared_from_this<GXPDFObject> {
public:
    // Adds a reference to the engine object (which may be null).
    explicit GXPDFObject(nsVellum::IPDFUnknown *pdfObject = nullptr);
    // Model objects cannot be archived: decoding logs the refusal and yields
    // an object without engine object; the stream is not read.
    explicit GXPDFObject(QDataStream &coder);
    virtual ~GXPDFObject();
    GXPDFObject(const GXPDFObject &) = delete;
    GXPDFObject &operator=(const GXPDFObject &) = delete;

    // The engine interface, lent.
    nsVellum::IPDFUnknown *pdfObject() const { return m_pdfObject; }
    template <class Interface>
    Interface *pdfObjectAs() const
    {
        return static_cast<Interface *>(m_pdfObject);
    }

    void addDelegate(GXPDFDelegate *delegate);
    void removeDelegate(GXPDFDelegate *delegate);
    void clearDelegateList();
    bool delegateHasExist(GXPDFDelegate *delegate) const;
    QList<GXPDFDelegate *> delegateList() const { return m_delegates; }

    // The delegate fan-out: calls `callback` on every delegate (in list order,
    // over a copy of the list) that implements `Protocol`. Arguments that the
    // caller does not supply are value-initialised (null for pointers).
    template <class Protocol, class... Args, class... Values>
    void commitParams(void (Protocol::*callback)(Args...), Values &&...values) const
    {
        static_assert(sizeof...(Values) <= sizeof...(Args), "too many arguments for the callback");
        const QList<GXPDFDelegate *> snapshot = m_delegates;
        for (GXPDFDelegate *d : snapshot) {
            if (auto *p = dynamic_cast<Protocol *>(d))
                callWithDefaults<Protocol, Args...>(p, callback, std::forward_as_tuple(values...),
                                                    std::index_sequence_for<Args...>{});
        }
    }

    // A deferred call: the receiver's operation with its argument values as
    // they were when it was recorded. An empty function means "no deferred call".
    using Invocation = std::function<void()>;
    static void execute(const Invocation &invocation)
    {
        if (invocation)
            invocation();
    }

    // A deferred call of `method` on this object with the given argument
    // values, copied now. The call holds a shared_ptr to the receiver (as a
    // recorded call retains its target), so an undo step can still reach an
    // object that was removed meanwhile. No deferred call (an empty function)
    // when the receiver is not held by a shared_ptr or is not a T.
    template <class T, class R, class... Args, class... Values>
    Invocation invocationArgumentsSize(R (T::*method)(Args...), Values &&...values)
    {
        static_assert(sizeof...(Values) == sizeof...(Args), "one value per argument");
        std::shared_ptr<T> self = std::dynamic_pointer_cast<T>(weak_from_this().lock());
        if (!self)
            return {};
        return [self, method, ... args = std::decay_t<Args>(std::forward<Values>(values))]() {
            ((*self).*method)(args...);
        };
    }

    // Archiving writes nothing and logs the refusal.
    void encodeWithCoder(QDataStream &coder) const;
    GXPDFObject *initAfterDecode() { return this; }

    // Text of an engine result code, for debug logging.
    static QString printResult(int64_t code);
    // Engine error logging is off.
    static bool isDebug() { return false; }
    // Logs "operation:result" for a failed engine call when debugging is on.
    static void logEngineFailure(const char *operation);

private:
    template <class Protocol, class... Args, class Tuple, size_t... I>
    static void callWithDefaults(Protocol *p, void (Protocol::*callback)(Args...), Tuple &&given,
                                 std::index_sequence<I...>)
    {
        (p->*callback)(argumentAt<I, std::tuple_element_t<I, std::tuple<Args...>>>(given)...);
    }

    template <size_t I, class Arg, class Tuple>
    static decltype(auto) argumentAt(Tuple &given)
    {
        if constexpr (I < std::tuple_size_v<std::remove_reference_t<Tuple>>)
            return std::get<I>(given);
        else
            return std::remove_cvref_t<Arg>{};
    }

    nsVellum::IPDFUnknown *m_pdfObject = nullptr;
    QList<GXPDFDelegate *> m_delegates;
};
