/*
 * Compares the executable's real folder with the build tree's to choose a path, without checking
 * that it exists.
 */
#include "core/ownfiles.h"

#include <climits>
#include <cstdlib>

#include <unistd.h>

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0)
    return {};
  // readlink adds no terminating zero, so its count bounds the string.
  const std::string executable(path, std::size_t(length));
  return executable.substr(0, executable.rfind('/'));
}

std::string OwnFilePath(const std::string &built, const std::string &installedFromBin) {
  const std::string folder = ExecutableFolder();
  if (folder.empty())
    return {};
  char *buildTree = realpath(TOLVANE_BUILD_DIR, nullptr);
  const std::string tree = buildTree ? buildTree : "";
  std::free(buildTree);
  // The added slash keeps "/build2" from counting as inside "/build".
  if (!tree.empty() && (folder == tree || folder.starts_with(tree + '/')))
    return built;
  return folder + '/' + installedFromBin;
}
