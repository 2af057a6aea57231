#pragma once

#include "core/PlayerData.h"
#include "engine/Color.h"

#include <glm/vec3.hpp>

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace beadloom {

class PelletMove;

template <typename Signature> class Delegate;

// A handler of an event: a (receiver, method) pair, or a free / static function.
//
// Built from an object pointer and one of its member functions (`Delegate(this, &Foo::Bar)`), or
// from a plain function pointer. The method's parameters need only be constructible from the
// event's arguments, so a handler may take a colour by value or by const reference. Two delegates
// are equal when they call the same method (or function) on the same receiver, which is what
// unsubscribing matches on. Calling one is an indirect call through a small stub: no allocation,
// no std::function.
//
// The receiver is not owned. A component must unsubscribe before it goes away (it does so on
// disable, which always precedes destruction).
template <typename... Args> class Delegate<void(Args...)> {
public:
    constexpr Delegate() noexcept = default;

    template <typename T, typename C, typename R, typename... P>
    Delegate(T* receiver, R (C::*method)(P...)) noexcept
        : _receiver(static_cast<C*>(receiver)), _stub(&CallMember<C, R (C::*)(P...)>) {
        static_assert(std::is_convertible_v<T*, C*>, "the receiver must be a C (or derive from it)");
        StoreMethod(method);
    }

    template <typename T, typename C, typename R, typename... P>
    Delegate(const T* receiver, R (C::*method)(P...) const) noexcept
        : _receiver(static_cast<const C*>(receiver)), _stub(&CallConstMember<C, R (C::*)(P...) const>) {
        static_assert(std::is_convertible_v<const T*, const C*>,
                      "the receiver must be a C (or derive from it)");
        StoreMethod(method);
    }

    template <typename R, typename... P>
    Delegate(R (*function)(P...)) noexcept // NOLINT(google-explicit-constructor): a function is a handler
        : _stub(&CallFunction<R (*)(P...)>) {
        StoreMethod(function);
    }

    explicit operator bool() const noexcept { return _stub != nullptr; }

    const void* Receiver() const noexcept { return _receiver; }

    void operator()(Args... args) const { _stub(*this, std::forward<Args>(args)...); }

    friend bool operator==(const Delegate& x, const Delegate& y) noexcept {
        return x._receiver == y._receiver && x._stub == y._stub &&
               std::memcmp(x._method, y._method, sizeof(_method)) == 0;
    }

private:
    using Stub = void (*)(const Delegate&, Args...);

    // Member-function pointers are two words on the Itanium ABI (g++, clang), whatever the class.
    struct AnyClass;
    static constexpr std::size_t kMethodBytes = sizeof(void(AnyClass::*)());

    template <typename M> void StoreMethod(M method) noexcept {
        static_assert(sizeof(M) <= kMethodBytes, "method pointer does not fit the delegate");
        static_assert(std::is_trivially_copyable_v<M>);
        std::memcpy(_method, &method, sizeof(M));
    }
    template <typename M> M LoadMethod() const noexcept {
        M method;
        std::memcpy(&method, _method, sizeof(M));
        return method;
    }

    template <typename C, typename M> static void CallMember(const Delegate& d, Args... args) {
        C* receiver = static_cast<C*>(const_cast<void*>(d._receiver));
        (receiver->*d.LoadMethod<M>())(std::forward<Args>(args)...);
    }
    template <typename C, typename M> static void CallConstMember(const Delegate& d, Args... args) {
        const C* receiver = static_cast<const C*>(d._receiver);
        (receiver->*d.LoadMethod<M>())(std::forward<Args>(args)...);
    }
    template <typename F> static void CallFunction(const Delegate& d, Args... args) {
        d.LoadMethod<F>()(std::forward<Args>(args)...);
    }

    const void* _receiver = nullptr;
    Stub _stub = nullptr;
    alignas(void*) unsigned char _method[kMethodBytes] = {};
};

template <typename Callback> class HandlerList;

// One event's list of handlers.
//
// The list is an immutable snapshot (a vector of delegates). Subscribe and Unsubscribe build a
// new snapshot from the current one and install it with a compare-and-swap on the list's slot,
// retrying from the freshly read list when another thread got there first, so they are safe from
// any thread and no change is lost. Raise reads the slot once and runs every handler of that
// snapshot in subscription order; the snapshot stays alive until the raise ends, so handlers may
// subscribe or unsubscribe (themselves or others) freely: the change takes effect from the next
// raise. An empty list is a null slot.
//
// Reclamation is lock-free with a split reference count. The slot is one 64-bit word holding the
// snapshot's address (low 48 bits) and the number of readers that took it from the slot and
// still hold it (high 16 bits). A reader takes a snapshot by incrementing that count with a CAS
// and gives it back by decrementing it, if the slot still holds the snapshot, or else through the
// snapshot's own count. A writer that replaces a snapshot moves the slot's count into the
// snapshot's own count; whoever brings that to zero deletes it. A raise costs two atomic
// read-modify-writes and never waits on another thread: no lock is held anywhere; a CAS is only
// retried when another thread touched the same slot at that very moment.
template <typename... Args> class HandlerList<Delegate<void(Args...)>> {
    struct Node;

public:
    using Callback = Delegate<void(Args...)>;

    // A held snapshot: the handlers as they were when it was taken, alive while this lives.
    class Snapshot {
    public:
        Snapshot() = default;
        Snapshot(Snapshot&& other) noexcept : _list(other._list), _node(other._node) {
            other._node = nullptr;
        }
        Snapshot& operator=(Snapshot&&) = delete;
        Snapshot(const Snapshot&) = delete;
        ~Snapshot() {
            if (_node != nullptr) {
                _list->Release(_node);
            }
        }

        explicit operator bool() const noexcept { return _node != nullptr; }
        // Identity of the snapshot (null when the list was empty).
        const void* Id() const noexcept { return _node; }
        std::size_t size() const noexcept { return _node ? _node->handlers.size() : 0; }
        const Callback* begin() const noexcept { return _node ? _node->handlers.data() : nullptr; }
        const Callback* end() const noexcept {
            return _node ? _node->handlers.data() + _node->handlers.size() : nullptr;
        }
        const Callback& operator[](std::size_t i) const noexcept { return _node->handlers[i]; }

    private:
        friend class HandlerList;
        Snapshot(const HandlerList* list, Node* node) noexcept : _list(list), _node(node) {}
        const HandlerList* _list = nullptr;
        Node* _node = nullptr;
    };

    constexpr HandlerList() noexcept = default;
    // The slot is a plain word and the last snapshot is freed here, so a list that outlives its
    // users costs nothing at exit.
    ~HandlerList() { Clear(); }
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    // Appends a handler. Subscribing the same pair twice makes it run twice.
    void Subscribe(const Callback& handler) {
        if (!handler) {
            return;
        }
        for (;;) {
            Snapshot current = Handlers();
            auto* next = new Node;
            next->handlers.reserve(current.size() + 1);
            next->handlers.assign(current.begin(), current.end());
            next->handlers.push_back(handler);
            if (Install(current._node, next)) {
                return;
            }
            delete next; // never published
        }
    }
    template <typename T, typename M> void Subscribe(T* receiver, M method) {
        Subscribe(Callback(receiver, method));
    }

    // Removes the last occurrence of an equal handler; does nothing when there is none.
    void Unsubscribe(const Callback& handler) {
        for (;;) {
            Snapshot current = Handlers();
            std::size_t index = current.size();
            while (index > 0 && !(current[index - 1] == handler)) {
                --index;
            }
            if (index == 0) {
                return;
            }
            Node* next = nullptr;
            if (current.size() > 1) {
                next = new Node;
                next->handlers.reserve(current.size() - 1);
                next->handlers.assign(current.begin(), current.begin() + (index - 1));
                next->handlers.insert(next->handlers.end(), current.begin() + index, current.end());
            }
            if (Install(current._node, next)) {
                return;
            }
            delete next;
        }
    }
    template <typename T, typename M> void Unsubscribe(T* receiver, M method) {
        Unsubscribe(Callback(receiver, method));
    }

    // Runs every handler of the current snapshot, in subscription order, on the calling thread.
    void Raise(Args... args) const {
        const Snapshot snapshot = Handlers();
        for (const Callback& handler : snapshot) {
            handler(args...);
        }
    }

    // The current handlers, held for as long as the returned snapshot lives.
    Snapshot Handlers() const { return Snapshot(this, Acquire()); }

    bool HasHandlers() const { return Unpack(_slot.load(std::memory_order_acquire)) != nullptr; }
    std::size_t Count() const { return Handlers().size(); }
    // How many times this handler is in the list.
    std::size_t CountOf(const Callback& handler) const {
        std::size_t n = 0;
        for (const Callback& h : Handlers()) {
            n += (h == handler) ? 1 : 0;
        }
        return n;
    }
    template <typename T, typename M> std::size_t CountOf(T* receiver, M method) const {
        return CountOf(Callback(receiver, method));
    }

    // Empties the list.
    void Clear() { Retire(_slot.exchange(0, std::memory_order_acq_rel)); }

private:
    struct Node {
        // References given back after the node left the slot, minus those the slot handed over.
        std::atomic<long> released{0};
        std::vector<Callback> handlers;
    };

    static_assert(sizeof(void*) == 8, "the slot packs a 48-bit address with a 16-bit count");
    static constexpr int kCountShift = 48;
    static constexpr std::uint64_t kAddressMask = (std::uint64_t{1} << kCountShift) - 1;
    static constexpr std::uint64_t kOneReader = std::uint64_t{1} << kCountShift;

    static Node* Unpack(std::uint64_t word) noexcept {
        return reinterpret_cast<Node*>(static_cast<std::uintptr_t>(word & kAddressMask));
    }
    static std::uint64_t Pack(Node* node) noexcept {
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node));
        assert((address & ~kAddressMask) == 0 && "user-space addresses fit in 48 bits");
        return address;
    }

    // Takes the current snapshot (null when empty), counted on the slot.
    Node* Acquire() const noexcept {
        std::uint64_t word = _slot.load(std::memory_order_acquire);
        for (;;) {
            if (Unpack(word) == nullptr) {
                return nullptr;
            }
            assert((word >> kCountShift) < 0xffff && "too many holders of one snapshot");
            if (_slot.compare_exchange_weak(word, word + kOneReader, std::memory_order_acq_rel,
                                            std::memory_order_acquire)) {
                return Unpack(word);
            }
        }
    }

    // Gives back a snapshot taken with Acquire. While the slot still holds it, the reader's count
    // there includes this reference; once replaced, the count moved into the node.
    void Release(Node* node) const noexcept {
        std::uint64_t word = _slot.load(std::memory_order_acquire);
        while (Unpack(word) == node) {
            if (_slot.compare_exchange_weak(word, word - kOneReader, std::memory_order_acq_rel,
                                            std::memory_order_acquire)) {
                return;
            }
        }
        if (node->released.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete node;
        }
    }

    // Replaces `expected` with `next` if the slot still holds `expected`.
    bool Install(Node* expected, Node* next) noexcept {
        std::uint64_t word = _slot.load(std::memory_order_acquire);
        const std::uint64_t desired = next ? Pack(next) : 0;
        for (;;) {
            if (Unpack(word) != expected) {
                return false;
            }
            if (_slot.compare_exchange_weak(word, desired, std::memory_order_acq_rel,
                                            std::memory_order_acquire)) {
                Retire(word);
                return true;
            }
        }
    }

    // A snapshot left the slot with `word`'s reader count: hand the count to the node.
    static void Retire(std::uint64_t word) noexcept {
        Node* node = Unpack(word);
        if (node == nullptr) {
            return;
        }
        const long holders = static_cast<long>(word >> kCountShift);
        if (node->released.fetch_add(holders, std::memory_order_acq_rel) + holders == 0) {
            delete node;
        }
    }

    mutable std::atomic<std::uint64_t> _slot{0};
};

// The game's event hub. Components meet here instead of holding references to one another.
//
// For each event X there is a callback type `EventsManager::X`, a handler list `XEvent` and a
// raise `OnX(payload)`. A component subscribes on enable and unsubscribes exactly the same
// handlers on disable:
//
//     void OnEnable() override { EventsManager::LevelWonEvent.Subscribe(this, &Foo::LevelWon); }
//     void OnDisable() override { EventsManager::LevelWonEvent.Unsubscribe(this, &Foo::LevelWon); }
//
// Handlers run synchronously inside the raise, in subscription order. Every list starts empty and
// lives for the whole run.
class EventsManager {
public:
    EventsManager() = delete;

    // Callback types, one per event; the parameters are the event's payload.
    using LevelPreload = Delegate<void()>;
    using LevelPreloadFromCollection = Delegate<void()>;
    using LevelLoaded = Delegate<void()>;
    using LevelStart = Delegate<void()>;
    using LevelPostLoad = Delegate<void()>;
    using LevelProgress = Delegate<void(float progress)>; // 0..1
    using SetPixelsRemain = Delegate<void(const engine::Color& color)>;
    using ColorSelected = Delegate<void(const engine::Color& currentColor)>;
    using ColorDeselected = Delegate<void()>;
    using SelectFromPixelArea = Delegate<void(const engine::Color& color)>;
    using SpawnParticle = Delegate<void(const std::string& particlePoolName, const glm::vec3& worldPosition,
                                        const engine::Color& color)>;
    // The bead that just left the tube.
    using PixelPaint = Delegate<void(PelletMove& pelletMovingToPixel)>;
    // Pixels of the selected colour still waiting for a bead.
    using PixelPainted = Delegate<void(int pixelsRemain)>;
    using ColorCompleted = Delegate<void(const engine::Color& colorCompleted)>;
    // Picture id and its category id.
    using StoreCompletedImage = Delegate<void(const std::string& imageName, const std::string& category)>;
    using LevelWon = Delegate<void()>;
    using WinAnimationFinished = Delegate<void()>;
    using LoadNextLevel = Delegate<void()>;
    using LevelRestart = Delegate<void()>;
    using LoadLevelFromCollections = Delegate<void(const std::string& imageName)>;
    using ReturnToEndless = Delegate<void()>;
    using ReturnToCollection = Delegate<void(const std::string& imageNameCompleted)>;
    // Offset added to the level number.
    using DevelopmentLoadLevel = Delegate<void(int index)>;
    using SendSound = Delegate<void(const std::string& clipName)>;
    // "Light" or "Medium".
    using SendHaptic = Delegate<void(const std::string& hapticName)>;
    using EnableSound = Delegate<void(bool soundEnabled)>;
    using EnableHaptics = Delegate<void(bool hapticsEnabled)>;
    using StoreIntPrefs = Delegate<void(PlayerData::PLAYERDATA playerData, int valueToStore)>;
    using StoreStringPrefs =
        Delegate<void(PlayerData::PLAYERDATA playerData, const std::string& valueToStore)>;
    using CoinCollected = Delegate<void()>;
    // A bead shape name; raised only by GameData::SetNewBeadMesh.
    using ChangeBeadMesh = Delegate<void(const std::string& beadMesh)>;

    // Handler lists, in the order of a level's life.
    static constinit inline HandlerList<LevelPreload> LevelPreloadEvent;
    static constinit inline HandlerList<LevelPreloadFromCollection> LevelPreloadFromCollectionEvent;
    static constinit inline HandlerList<LevelLoaded> LevelLoadedEvent;
    static constinit inline HandlerList<LevelStart> LevelStartEvent;
    static constinit inline HandlerList<LevelPostLoad> LevelPostLoadEvent;
    static constinit inline HandlerList<LevelProgress> LevelProgressEvent;
    static constinit inline HandlerList<SetPixelsRemain> SetPixelsRemainEvent;
    static constinit inline HandlerList<ColorSelected> ColorSelectedEvent;
    static constinit inline HandlerList<ColorDeselected> ColorDeselectedEvent;
    static constinit inline HandlerList<SelectFromPixelArea> SelectFromPixelAreaEvent;
    static constinit inline HandlerList<SpawnParticle> SpawnParticleEvent;
    static constinit inline HandlerList<PixelPaint> PixelPaintEvent;
    static constinit inline HandlerList<PixelPainted> PixelPaintedEvent;
    static constinit inline HandlerList<ColorCompleted> ColorCompletedEvent;
    static constinit inline HandlerList<StoreCompletedImage> StoreCompletedImageEvent;
    static constinit inline HandlerList<LevelWon> LevelWonEvent;
    static constinit inline HandlerList<WinAnimationFinished> WinAnimationFinishedEvent;
    static constinit inline HandlerList<LoadNextLevel> LoadNextLevelEvent;
    static constinit inline HandlerList<LevelRestart> LevelRestartEvent;
    static constinit inline HandlerList<LoadLevelFromCollections> LoadLevelFromCollectionsEvent;
    static constinit inline HandlerList<ReturnToEndless> ReturnToEndlessEvent;
    static constinit inline HandlerList<ReturnToCollection> ReturnToCollectionEvent;
    static constinit inline HandlerList<DevelopmentLoadLevel> DevelopmentLoadLevelEvent;
    static constinit inline HandlerList<SendSound> SendSoundEvent;
    static constinit inline HandlerList<SendHaptic> SendHapticEvent;
    static constinit inline HandlerList<EnableSound> EnableSoundEvent;
    static constinit inline HandlerList<EnableHaptics> EnableHapticsEvent;
    static constinit inline HandlerList<StoreIntPrefs> StoreIntPrefsEvent;
    static constinit inline HandlerList<StoreStringPrefs> StoreStringPrefsEvent;
    static constinit inline HandlerList<CoinCollected> CoinCollectedEvent;
    // The plain callback list of bead-shape changes; raised by GameData::SetNewBeadMesh.
    static constinit inline HandlerList<ChangeBeadMesh> OnChangeBeadMesh;

    // Raises.
    static void OnLevelPreload() { LevelPreloadEvent.Raise(); }
    static void OnLevelPreloadFromCollection() { LevelPreloadFromCollectionEvent.Raise(); }
    static void OnLevelLoaded() { LevelLoadedEvent.Raise(); }
    static void OnLevelStart() { LevelStartEvent.Raise(); }
    // Every level load ends here: the complete LevelStart raise, then the LevelPostLoad handlers.
    static void OnLevelPostLoad() {
        OnLevelStart();
        LevelPostLoadEvent.Raise();
    }
    static void OnLevelProgress(float progress) { LevelProgressEvent.Raise(progress); }
    static void OnSetPixelsRemain(const engine::Color& color) { SetPixelsRemainEvent.Raise(color); }
    static void OnColorSelected(const engine::Color& currentColor) { ColorSelectedEvent.Raise(currentColor); }
    static void OnColorDeselected() { ColorDeselectedEvent.Raise(); }
    static void OnSelectFromPixelArea(const engine::Color& color) { SelectFromPixelAreaEvent.Raise(color); }
    static void OnSpawnParticle(const std::string& particlePoolName, const glm::vec3& worldPosition,
                                const engine::Color& color) {
        SpawnParticleEvent.Raise(particlePoolName, worldPosition, color);
    }
    static void OnPixelPaint(PelletMove& pelletMovingToPixel) { PixelPaintEvent.Raise(pelletMovingToPixel); }
    static void OnPixelPainted(int pixelsRemain) { PixelPaintedEvent.Raise(pixelsRemain); }
    static void OnColorCompleted(const engine::Color& colorCompleted) {
        ColorCompletedEvent.Raise(colorCompleted);
    }
    static void OnStoreCompletedImage(const std::string& imageName, const std::string& category) {
        StoreCompletedImageEvent.Raise(imageName, category);
    }
    static void OnLevelWon() { LevelWonEvent.Raise(); }
    static void OnWinAnimationFinished() { WinAnimationFinishedEvent.Raise(); }
    static void OnLoadNextLevel() { LoadNextLevelEvent.Raise(); }
    static void OnLevelRestart() { LevelRestartEvent.Raise(); }
    static void OnLoadLevelFromCollections(const std::string& imageName) {
        LoadLevelFromCollectionsEvent.Raise(imageName);
    }
    static void OnReturnToEndless() { ReturnToEndlessEvent.Raise(); }
    static void OnReturnToCollection(const std::string& imageNameCompleted) {
        ReturnToCollectionEvent.Raise(imageNameCompleted);
    }
    static void OnDevelopmentLoadLevel(int index) { DevelopmentLoadLevelEvent.Raise(index); }
    static void OnSendSound(const std::string& clipName) { SendSoundEvent.Raise(clipName); }
    static void OnSendHaptic(const std::string& hapticName) { SendHapticEvent.Raise(hapticName); }
    static void OnEnableSound(bool soundEnabled) { EnableSoundEvent.Raise(soundEnabled); }
    static void OnEnableHaptics(bool hapticsEnabled) { EnableHapticsEvent.Raise(hapticsEnabled); }
    static void OnStoreIntPrefsEvent(PlayerData::PLAYERDATA playerData, int valueToStore) {
        StoreIntPrefsEvent.Raise(playerData, valueToStore);
    }
    static void OnStoreStringPrefs(PlayerData::PLAYERDATA playerData, const std::string& valueToStore) {
        StoreStringPrefsEvent.Raise(playerData, valueToStore);
    }
    static void OnCoinCollected() { CoinCollectedEvent.Raise(); }

    // Empties every list, OnChangeBeadMesh included, so each test starts from a fresh hub.
    static void ResetAllForTests();
};

} // namespace beadloom
