#pragma once
// The tool's commands for undoing a mistake: the deleted films kept aside in
// the catalogue (listed, restored, purged), and the automatic daily backups
// (listed, one restored in place of the catalogue).

#include "tool_commands.h"

namespace tools {

int deletedFilmsCommand(const CommandContext &context);  // poistetut
int restoreDeletedCommand(const CommandContext &context); // palauta TUNNUS...
int purgeDeletedCommand(const CommandContext &context);   // tyhjenna-poistetut [--vanhemmat-kuin PAIVAA]
int backupListCommand(const CommandContext &context);     // varmuuskopiot
int restoreBackupCommand(const CommandContext &context);  // palauta-varmuuskopio TIEDOSTO

} // namespace tools
