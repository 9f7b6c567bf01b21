#pragma once
// The screen copy of the photo named on the command line, decoded on a worker thread while the
// window is being built. Until the preferences are read, the detail the preview will need is not
// known: the copy is made for the built-in paper and zoom, and used only when it holds the detail
// needed when the photo is first shown.

#include <QString>

#include <memory>

struct ScreenDecode;

class TScreenPrefetch {
public:
  // Starts decoding `path` for a screen that needs `detail` pixels across its short side; does
  // nothing for a file that is not a picture by its name.
  TScreenPrefetch(const QString &path, int detail);
  // Waits for the decoding when nobody took it.
  ~TScreenPrefetch();
  TScreenPrefetch(const TScreenPrefetch &) = delete;
  TScreenPrefetch &operator=(const TScreenPrefetch &) = delete;

  const QString &Path() const { return m_path; }
  // The copy of `path`, once: none when another path is asked for, when the decoding failed, or
  // when the copy holds less than `detail` (then the caller decodes again).
  std::unique_ptr<ScreenDecode> Take(const QString &path, int detail);

private:
  struct TDecoding;
  QString m_path;
  std::unique_ptr<TDecoding> m_decoding;
};

// The detail the preview needs with the built-in paper and zoom, on a screen of `screenDpi`.
int DefaultScreenDetail(double screenDpi);
