// The temporary file a whole file is written under before it is renamed
// into place ("NAME.part"), so a reader never sees half of it. It is always
// created anew and exclusively, never through a link: following a link
// planted at that name would overwrite whatever the link points to.
#pragma once

#include <stdio.h>

#include <string>

// The name a file is written under until it is whole.
std::string PartialName(const std::string &path);

// Creates partial for writing, exclusively and without following a link
// (mode 0644, less the umask). A regular file or a link already of that
// name (a crashed run's, or planted) is removed first, then the file is
// created: removing a link removes the link, never what it points to.
// Anything else there (a folder, a FIFO, a device) is left as it is and
// refused. Null, with the reason, on failure: nothing was created then.
FILE *CreatePartialFile(const std::string &partial, std::string *reason);

// Renames partial, written whole and closed, to path. False, with the
// reason, when it cannot be; partial is removed then and path left as it
// was.
bool PublishPartialFile(const std::string &partial, const std::string &path, std::string *reason);

// Removes the partial file this program created, after a failed write.
void DiscardPartialFile(const std::string &partial);
