#pragma once
// What an action list needs of a script engine: an event raised when the engine compiles a
// script, in which the list declares its actions, and one call that declares a procedure bound
// to an operation of an object. The program attaches no engine; this is the seam one would
// plug into.

#include <QByteArray>
#include <QObject>

#include <functional>

class TPSScript : public QObject {
public:
  using TCompileEvent = std::function<void(TPSScript &sender)>;

  explicit TPSScript(QObject *parent = nullptr) : QObject(parent) {}

  // Raised by the engine while it compiles a script.
  TCompileEvent OnCompile;

  // Declares the procedure whose header is `declaration` (8-bit text), bound to `method` of
  // `self`. Answers false when the engine takes no declarations now or rejects this one.
  virtual bool AddMethod(QObject *self, std::function<void()> method, const QByteArray &declaration) = 0;
};
