#pragma once
// The tool's commands for undoing a mistake: the deleted films kept aside in
// the catalogue (listed, restored, purged), the automatic daily backups
// (listed, one restored in place of the catalogue), the imports (listed,
// one taken back), and the films' earlier versions (listed, one restored).

#include "tool_commands.h"

namespace tools {

int deletedFilmsCommand(const CommandContext &context);  // poistetut
int restoreDeletedCommand(const CommandContext &context); // palauta TUNNUS...
int purgeDeletedCommand(const CommandContext &context);   // tyhjenna-poistetut [--vanhemmat-kuin PAIVAA] [--kylla]
int backupListCommand(const CommandContext &context);     // varmuuskopiot
int restoreBackupCommand(const CommandContext &context);  // palauta-varmuuskopio TIEDOSTO
int importListCommand(const CommandContext &context);     // tuonnit
int undoImportCommand(const CommandContext &context);     // peru-tuonti NUMERO
int filmVersionsCommand(const CommandContext &context);   // versiot [TUNNUS]
int restoreVersionCommand(const CommandContext &context); // palauta-versio VERSIO

} // namespace tools
