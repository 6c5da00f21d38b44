/* The grammar of PICL frame texts. The values under construction live in JSONParseContext; the
   parser's own stacks hold only states and token values, so their limits count nesting alone. A
   key stays a token (its place in the text) until its member is complete. */

%code requires {
#include <cstddef>
#include <cstdint>
struct JSONParseContext;
// A string's body where it lies in the text, and whether it holds an escape to undo.
struct JSONStringToken {
    const char* text;
    std::size_t length;
    bool escaped;
};
typedef void* yyscan_t;
}

%code {
#include "framework/json/JSONParseContext.h"

#include <cstdio>

int json_lex(JSON_STYPE* value, yyscan_t scanner, JSONParseContext& ctx);

static void json_error(yyscan_t, JSONParseContext& ctx, const char* message) {
    std::fprintf(stderr, "error: %s\n", message);
    ctx.failure = message;
}
}

%define api.prefix {json_}
%define api.pure full
%param {yyscan_t scanner}
%param {JSONParseContext& ctx}

%union {
    std::int64_t integer;
    double number;
    bool boolean;
    JSONStringToken token;
}

%token COMMA COLON LEFT_BRACKET RIGHT_BRACKET LEFT_BRACE RIGHT_BRACE
%token <token> DOUBLE_QUOTED_STRING SINGLE_QUOTED_STRING
%token <integer> INTEGER
%token <number> FLOAT
%token <boolean> BOOLEAN
%token NULL_LITERAL
%nterm <token> string

%%

document
    : value { ctx.finish(); }
    ;

value
    : INTEGER { ctx.push($1); }
    | FLOAT { ctx.push($1); }
    | BOOLEAN { ctx.push($1); }
    | NULL_LITERAL { ctx.push(JSONValue()); }
    | string { ctx.pushString($1); }
    | object { ctx.push(ctx.closeObject()); }
    | array { ctx.push(ctx.closeArray()); }
    ;

string
    : DOUBLE_QUOTED_STRING
    | SINGLE_QUOTED_STRING
    ;

object
    : LEFT_BRACE members RIGHT_BRACE
    ;

members
    : %empty { ctx.openObject(); }
    | string COLON value { ctx.openObjectWithMember($1); }
    | members COMMA string COLON value { ctx.addMember($3); }
    ;

array
    : LEFT_BRACKET elements RIGHT_BRACKET
    ;

elements
    : %empty { ctx.openArray(); }
    | value { ctx.openArrayWithElement(); }
    | elements COMMA value
    ;

%%
