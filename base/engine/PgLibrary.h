#pragma once

#include <libpq-fe.h>

// The functions the program calls, each once.
#define TARVELLA_PQ_FUNCTIONS(F) \
    F(PQbackendPID) \
    F(PQclear) \
    F(PQcmdStatus) \
    F(PQcmdTuples) \
    F(PQconndefaults) \
    F(PQconnectdbParams) \
    F(PQconninfoFree) \
    F(PQconninfoParse) \
    F(PQenterPipelineMode) \
    F(PQerrorMessage) \
    F(PQexec) \
    F(PQexitPipelineMode) \
    F(PQfinish) \
    F(PQfname) \
    F(PQfreemem) \
    F(PQftype) \
    F(PQgetResult) \
    F(PQgetisnull) \
    F(PQgetlength) \
    F(PQgetvalue) \
    F(PQnfields) \
    F(PQntuples) \
    F(PQpipelineSync) \
    F(PQparameterStatus) \
    F(PQprepare) \
    F(PQputCopyData) \
    F(PQputCopyEnd) \
    F(PQreset) \
    F(PQresultErrorField) \
    F(PQresultStatus) \
    F(PQsendQueryParams) \
    F(PQsendQueryPrepared) \
    F(PQsocket) \
    F(PQstatus) \
    F(PQunescapeBytea)

// libpq, loaded when the first server base is opened rather than with the
// program: a base in a file never pays for it or for the twenty libraries it
// brings (TLS, Kerberos, LDAP). Each member is libpq's function of that name.
struct PgLibrary
{
#define TARVELLA_MEMBER(name) decltype(&::name) name = nullptr;
    TARVELLA_PQ_FUNCTIONS(TARVELLA_MEMBER)
#undef TARVELLA_MEMBER
};

// The loaded library. Raises DataError, saying which package to install, when
// libpq cannot be loaded; then every later call tries again.
const PgLibrary &pgLibrary();

// A libpq function by its name: PQ(PQexec)(conn, sql).
#define PQ(name) (pgLibrary().name)
