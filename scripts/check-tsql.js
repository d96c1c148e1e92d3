#!/usr/bin/env node
// Checks the statements that only SQL Server runs (a JSON object of name and text, as
// sqlserver_texts writes it): each must parse as T-SQL and use no syntax of SQLite's own.
// Usage: check-tsql.js TEXTS.json  (node-sql-parser is looked up via NODE_PATH)
'use strict';
const fs = require('fs');
const { Parser } = require('node-sql-parser');

const parser = new Parser();

// The text with its string literals emptied, so that a word inside a literal counts not.
function withoutLiterals(sql) {
  return sql.replace(/'(?:[^']|'')*'/g, "''");
}

const sqliteOnly = [
  [/\bLIMIT\b/i, 'LIMIT'],
  [/\|\|/, '||'],
  [/\bjulianday\s*\(/i, 'julianday'],
  [/\bstrftime\s*\(/i, 'strftime'],
  [/\blast_insert_rowid\s*\(/i, 'last_insert_rowid'],
  [/\bifnull\s*\(/i, 'IFNULL'],
  [/\bchanges\s*\(/i, 'changes'],
];

// Why the text is no SQL Server statement, or null.
function fault(sql) {
  const bare = withoutLiterals(sql);
  for (const [pattern, name] of sqliteOnly)
    if (pattern.test(bare)) return `SQLite's ${name}`;
  // Parameters are bound by name as :Name; T-SQL names its variables @Name. The grammar
  // takes @@ROWCOUNT and @@IDENTITY only without an alias, a variable also with one.
  const tsql = sql
    .replace(/'(?:[^']|'')*'|:([A-Za-z_][A-Za-z0-9_]*)/g, (m, name) => (name ? '@' + name : m))
    .replace(/@@(ROWCOUNT|IDENTITY)\b/gi, '@$1');
  try {
    parser.astify(tsql, { database: 'transactsql' });
  } catch (e) {
    return `no T-SQL: ${e.message.split('\n')[0]}`;
  }
  return null;
}

// The check itself must refuse what it is there to refuse.
const mustFail = {
  'LIMIT': 'SELECT ID FROM Probe LIMIT 1',
  'concatenation': "SELECT Name || 'x' FROM Probe",
  'julianday': 'SELECT julianday(DatBis) - julianday(DatVon) FROM Termine',
  'grammar': 'SELECT ID FROM WHERE ID = :ID',
};
let failed = 0;
for (const [name, sql] of Object.entries(mustFail))
  if (!fault(sql)) {
    console.error(`check-tsql: the check accepts the bad text "${name}": ${sql}`);
    failed++;
  }

const texts = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const names = Object.keys(texts);
if (names.length === 0) {
  console.error('check-tsql: no texts to check');
  failed++;
}
for (const name of names) {
  const why = fault(texts[name]);
  if (why) {
    console.error(`check-tsql: ${name}: ${why}\n  ${texts[name]}`);
    failed++;
  }
}
console.log(`check-tsql: ${failed ? 'failed' : 'passed'}, ${names.length} SQL Server texts`);
process.exit(failed ? 1 : 0);
