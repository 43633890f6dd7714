#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <typeindex>

namespace tarvolo {

// Makes a state holder available to a widget and everything below it, the way
// a screen "provides" its holder to its children: a child looks the nearest
// one up by type through its ancestors. The owner does not take ownership; an
// entry goes away with the holder or with the owner, whichever goes first.
//
//   provideHolder<ContainerCubit>(screen, cubit);
//   auto *cubit = lookupHolder<ContainerCubit>(sidebar);  // nullptr outside a container
namespace holder_provider_detail {
void provide(QWidget *owner, std::type_index type, QObject *holder);
QObject *lookup(const QWidget *from, std::type_index type);
void provideLazily(QWidget *owner, std::type_index type, std::function<QObject *()> make);
}  // namespace holder_provider_detail

template <class T>
void provideHolder(QWidget *owner, T *holder) {
  holder_provider_detail::provide(owner, std::type_index(typeid(T)), holder);
}

// Like provideHolder, but the holder is made by `make` when it is first looked
// up; the owner does not own it either (`make` hands out one the caller
// keeps, e.g. from a unique_ptr it fills).
template <class T>
void provideHolderLazily(QWidget *owner, std::function<T *()> make) {
  holder_provider_detail::provideLazily(owner, std::type_index(typeid(T)), [make = std::move(make)]() -> QObject * { return make(); });
}

// The holder of type T provided on `from` or its nearest ancestor; nullptr when none is.
template <class T>
T *lookupHolder(const QWidget *from) {
  return static_cast<T *>(holder_provider_detail::lookup(from, std::type_index(typeid(T))));
}

}  // namespace tarvolo
