// Must not compile: the toolkit is the shell's.
#include <gtk/gtk.h>
