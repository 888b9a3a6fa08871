// The shape of an installed client tree, which an update replaces whole:
// <root>/bin/<client>, <root>/Frameworks/, <root>/Resources/ and, from the
// installation, <root>/share/applications/solvenda.desktop. A folder with
// anything else in it (a build tree, a shared prefix such as /usr/local) is
// not one: swapping it would take other files along.
//
// Beside a tree <parent>/<name> an update keeps two folders of its own:
// the staging folder it extracts into and the previous tree it keeps until
// the new one has started.
//
// Threading: any thread; the checks read the file system.
#ifndef UTIL_INSTALLED_TREE_H_
#define UTIL_INSTALLED_TREE_H_

#include <string>

namespace installed_tree {

inline constexpr char kBinFolder[] = "bin";
inline constexpr char kFrameworksFolder[] = "Frameworks";
inline constexpr char kResourcesFolder[] = "Resources";
inline constexpr char kShareFolder[] = "share";
// The unpacking tool inside the Frameworks folder.
inline constexpr char kUnpackerName[] = "miniunz";

// |root| without trailing "/" (a lone "/" stays).
std::string TrimTrailingSlashes(const std::string& root);

// Whether |root| is an installed tree whose client executable is
// bin/|client_name|; otherwise |why| says what is wrong.
bool IsInstalledTree(const std::string& root,
                     const std::string& client_name,
                     std::string* why);

// <parent>/.<name>.staging and <parent>/.<name>.previous for the tree
// |root| (with or without trailing "/").
std::string StagingFolderOf(const std::string& root);
std::string PreviousFolderOf(const std::string& root);

}  // namespace installed_tree

#endif  // UTIL_INSTALLED_TREE_H_
