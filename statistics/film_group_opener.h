#pragma once
// What the statistics window asks of the program: the film list opened on
// the films of one group (a bar or a row chosen), named by caption.

#include <film_list_source.h>

#include <QString>

namespace statistics {

class FilmGroupOpener {
public:
    virtual void showFilmsOfGroup(const catalogue::FilmListSource::Group &group, const QString &caption) = 0;

protected:
    ~FilmGroupOpener() = default;
};

} // namespace statistics
