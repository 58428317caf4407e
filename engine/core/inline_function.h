// A copyable callable wrapper, like std::function, that keeps its target inside itself when
// the target fits in `Capacity` bytes (and moves without throwing), so that storing, copying
// and moving the closures of timers and callbacks makes no heap allocation. A larger target
// still works: it is kept on the heap, as std::function would keep it.
//
// As with std::function: calling an empty one throws std::bad_function_call; one made from a
// null function pointer or an empty std::function is empty; the target is called as a
// non-const lvalue even through a const wrapper.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <typename Signature, std::size_t Capacity = 64>
class InlineFunction;

namespace detail {
template <typename T>
struct IsStdFunction : std::false_type {};
template <typename S>
struct IsStdFunction<std::function<S>> : std::true_type {};
template <typename T>
struct IsInlineFunction : std::false_type {};
template <typename S, std::size_t N>
struct IsInlineFunction<InlineFunction<S, N>> : std::true_type {};
}  // namespace detail

template <typename R, typename... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
  static constexpr std::size_t kAlign = alignof(std::max_align_t);

 public:
  // Whether a target of type F is kept inside the wrapper (no allocation).
  template <typename F>
  static constexpr bool kFitsInline =
      sizeof(F) <= Capacity && alignof(F) <= kAlign && std::is_nothrow_move_constructible_v<F>;

  InlineFunction() noexcept = default;
  InlineFunction(std::nullptr_t) noexcept {}

  template <typename F, typename D = std::decay_t<F>,
            typename = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_copy_constructible_v<D> &&
                                        std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction(F&& f) {
    emplace<D>(std::forward<F>(f));
  }

  InlineFunction(const InlineFunction& other) {
    if (other.ops_) {
      other.ops_->copy(buffer(), other.buffer());
      ops_ = other.ops_;
    }
  }
  InlineFunction(InlineFunction&& other) noexcept { takeFrom(other); }

  InlineFunction& operator=(const InlineFunction& other) {
    if (this != &other) {
      InlineFunction copy(other);
      reset();
      takeFrom(copy);
    }
    return *this;
  }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      reset();
      takeFrom(other);
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  template <typename F, typename D = std::decay_t<F>,
            typename = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_copy_constructible_v<D> &&
                                        std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction& operator=(F&& f) {
    InlineFunction made(std::forward<F>(f));
    reset();
    takeFrom(made);
    return *this;
  }

  ~InlineFunction() { reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }
  friend bool operator==(const InlineFunction& f, std::nullptr_t) noexcept { return !f; }

  R operator()(Args... args) const {
    if (!ops_) throw std::bad_function_call();
    return ops_->call(const_cast<void*>(buffer()), std::forward<Args>(args)...);
  }

  // The target is kept inside the wrapper (false when empty or kept on the heap).
  bool storedInline() const noexcept { return ops_ && ops_->inlined; }

  void reset() noexcept {
    if (ops_) {
      ops_->destroy(buffer());
      ops_ = nullptr;
    }
  }

 private:
  struct Ops {
    R (*call)(void* self, Args&&... args);
    void (*copy)(void* to, const void* from);
    void (*move)(void* to, void* from) noexcept;  // leaves `from` destroyed
    void (*destroy)(void* self) noexcept;
    bool inlined;
  };

  template <typename D>
  static D& inlineTarget(void* p) noexcept {
    return *std::launder(static_cast<D*>(p));
  }
  template <typename D>
  static D& heapTarget(void* p) noexcept {
    return **static_cast<D**>(p);
  }

  template <typename D>
  static R callInline(void* p, Args&&... args) {
    if constexpr (std::is_void_v<R>) std::invoke(inlineTarget<D>(p), std::forward<Args>(args)...);
    else return std::invoke(inlineTarget<D>(p), std::forward<Args>(args)...);
  }
  template <typename D>
  static R callHeap(void* p, Args&&... args) {
    if constexpr (std::is_void_v<R>) std::invoke(heapTarget<D>(p), std::forward<Args>(args)...);
    else return std::invoke(heapTarget<D>(p), std::forward<Args>(args)...);
  }

  template <typename D>
  static constexpr Ops kInlineOps{
      &callInline<D>,
      [](void* to, const void* from) { ::new (to) D(inlineTarget<D>(const_cast<void*>(from))); },
      [](void* to, void* from) noexcept {
        D& source = inlineTarget<D>(from);
        ::new (to) D(std::move(source));
        source.~D();
      },
      [](void* p) noexcept { inlineTarget<D>(p).~D(); },
      true,
  };
  template <typename D>
  static constexpr Ops kHeapOps{
      &callHeap<D>,
      [](void* to, const void* from) { *static_cast<D**>(to) = new D(heapTarget<D>(const_cast<void*>(from))); },
      [](void* to, void* from) noexcept {
        *static_cast<D**>(to) = *static_cast<D**>(from);
        *static_cast<D**>(from) = nullptr;
      },
      [](void* p) noexcept { delete *static_cast<D**>(p); },
      false,
  };

  template <typename D, typename F>
  void emplace(F&& f) {
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || detail::IsStdFunction<D>::value ||
                  detail::IsInlineFunction<D>::value) {
      if (!f) return;  // a null target makes an empty wrapper
    }
    if constexpr (kFitsInline<D>) {
      ::new (buffer()) D(std::forward<F>(f));
      ops_ = &kInlineOps<D>;
    } else {
      *static_cast<D**>(buffer()) = new D(std::forward<F>(f));
      ops_ = &kHeapOps<D>;
    }
  }

  void takeFrom(InlineFunction& other) noexcept {
    if (!other.ops_) return;
    other.ops_->move(buffer(), other.buffer());
    ops_ = other.ops_;
    other.ops_ = nullptr;
  }

  void* buffer() noexcept { return storage_; }
  const void* buffer() const noexcept { return storage_; }

  static_assert(Capacity >= sizeof(void*), "room for at least a pointer to a target kept on the heap");
  alignas(kAlign) unsigned char storage_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
