#pragma once
// Libraries the program loads when it first needs them rather than with itself: those whose
// loading would lengthen every start-up (libheif and its video codecs, CUPS and its network and
// security libraries). A table of the library's functions is filled once, on first use, from
// any thread, and the library is never unloaded. When the library or one of its functions is
// missing, the table is not `loaded` and none of its functions may be called.

#include <dlfcn.h>

// A pointer for function `name`, of its declared type.
#define TOLVANE_LOADED_POINTER(name) decltype(&::name) name = nullptr;
#define TOLVANE_LOADED_SYMBOL(name)                                       \
  table.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  all = all && table.name != nullptr;

// Declares `struct Type` with a pointer for each function FUNCTIONS(X) names, and the function
// `const Type &Getter()` that answers the table, loading `soname` the first time.
#define TOLVANE_LOADED_LIBRARY(Type, Getter, soname, FUNCTIONS) \
  struct Type {                                                 \
    FUNCTIONS(TOLVANE_LOADED_POINTER)                           \
    bool loaded = false;                                        \
  };                                                            \
  inline const Type &Getter() {                                 \
    static const Type loadedTable = [] {                        \
      Type table;                                               \
      void *handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);     \
      if (!handle)                                              \
        return table;                                           \
      bool all = true;                                          \
      FUNCTIONS(TOLVANE_LOADED_SYMBOL)                          \
      table.loaded = all;                                       \
      return table;                                             \
    }();                                                        \
    return loadedTable;                                         \
  }
