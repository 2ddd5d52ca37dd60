#pragma once
// Reads a GCstar collection of films (.gcs) into films. GCstar writes
//
//   <collection type="GCfilms" items="2" version="...">
//    <information>...</information>
//    <item id="1" title="..." original="..." director="..." date="12/05/1999"
//          time="120 min" country="..." format="VHS" borrower="none" lendDate="" ...>
//     <actors><line><col>actor</col><col>role</col></line>...</actors>
//     <genre><line><col>Draama</col></line></genre>
//     <synopsis>...</synopsis>
//     <comment>...</comment>
//    </item>
//   </collection>
//
// a film's simple values as attributes of its item and lists and long texts
// as elements (files before GCstar 1.2 have elements for all). The table in
// the reader maps GCstar's fields to the card; the first four actors go to
// the four boxes, and every other field, and a cast the boxes cannot hold
// whole, to an extra column of the field's name.

#include "exchanged_collection.h"

#include <QByteArray>

namespace exchange {

catalogue::Result<ExchangedCollection> readGcstarXml(const QByteArray &xml, const QString &path);

} // namespace exchange
