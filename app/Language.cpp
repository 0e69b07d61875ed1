#include "app/Language.h"

#include <glib/gi18n.h>

#include <clocale>
#include <string>

#include "platform/DataPath.h"

void Language::start()
{
    std::setlocale(LC_ALL, "");
    const std::string folder = DataPath::localeFolder();
    if (!folder.empty())
        bindtextdomain(Domain, folder.c_str());
    // The toolkit takes UTF-8 whatever the locale's own character set is.
    bind_textdomain_codeset(Domain, "UTF-8");
    textdomain(Domain);
}
