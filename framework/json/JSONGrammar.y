/* The grammar of PICL frame texts. The semantic values of the rules live in JSONParseContext; the
   parser's own stacks hold only states and token values, so their limits count nesting alone. A key
   stays a token (its place in the text) until its member is complete, and is made a string there.
   Each kind of value a member or an element may have is spelt out in the rules that hold it rather
   than reduced to `value` first: the member or element is then made in one reduction, in its
   place, and the parser's stack holds at every step what it would hold through `value`. */

%code requires {
#include <cstddef>
#include <cstdint>
struct JSONParseContext;
// A string's body where it lies in the text; single-quoted strings are never escaped. Sixteen bytes,
// so that the parser moves it in one piece.
struct JSONStringToken { const char* text; std::size_t length : 63; std::size_t escaped : 1; };
typedef void* yyscan_t;
}

%code {
#include "framework/json/JSONParseContext.h"
#include "framework/json/JSONParser.h"

#include <cstdio>

int json_scan(JSON_STYPE* value, yyscan_t scanner);
// Tokens the scanner took with the one before them are handed out here, without a call into it.
#define json_lex(value, scanner) (ctx.taken.next < ctx.taken.count ? ctx.taken.pop(value) : json_scan(value, scanner))

static void json_error(yyscan_t, JSONParseContext&, const char* message)
{
    std::fprintf(stderr, "error: %s\n", message);
}
}

%define api.prefix {json_}
%define api.pure full
%param {yyscan_t scanner}
%parse-param {JSONParseContext& ctx}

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

%%

document
    : value { ctx.finish(); }
    ;

value
    : INTEGER { ctx.values.emplace_back($1); }
    | FLOAT { ctx.values.emplace_back($1); }
    | BOOLEAN { ctx.values.emplace_back($1); }
    | NULL_LITERAL { ctx.values.emplace_back(); }
    | DOUBLE_QUOTED_STRING { ctx.pushString($1); }
    | SINGLE_QUOTED_STRING { ctx.pushString($1); }
    | object { ctx.values.emplace_back(ctx.closeObject()); }
    | array { ctx.values.emplace_back(ctx.closeArray()); }
    ;

object
    : LEFT_BRACE members RIGHT_BRACE
    ;

members
    : %empty { ctx.openObject(); }
    | DOUBLE_QUOTED_STRING COLON INTEGER { ctx.openObject(); ctx.addMember($1, $3); }
    | DOUBLE_QUOTED_STRING COLON FLOAT { ctx.openObject(); ctx.addMember($1, $3); }
    | DOUBLE_QUOTED_STRING COLON BOOLEAN { ctx.openObject(); ctx.addMember($1, $3); }
    | DOUBLE_QUOTED_STRING COLON NULL_LITERAL { ctx.openObject(); ctx.addMember($1); }
    | DOUBLE_QUOTED_STRING COLON DOUBLE_QUOTED_STRING { ctx.openObject(); ctx.addStringMember($1, $3); }
    | DOUBLE_QUOTED_STRING COLON SINGLE_QUOTED_STRING { ctx.openObject(); ctx.addStringMember($1, $3); }
    | DOUBLE_QUOTED_STRING COLON object { JSONObject inner = ctx.closeObject(); ctx.openObject(); ctx.addMember($1, std::move(inner)); }
    | DOUBLE_QUOTED_STRING COLON array { JSONArray inner = ctx.closeArray(); ctx.openObject(); ctx.addMember($1, std::move(inner)); }
    | SINGLE_QUOTED_STRING COLON INTEGER { ctx.openObject(); ctx.addMember($1, $3); }
    | SINGLE_QUOTED_STRING COLON FLOAT { ctx.openObject(); ctx.addMember($1, $3); }
    | SINGLE_QUOTED_STRING COLON BOOLEAN { ctx.openObject(); ctx.addMember($1, $3); }
    | SINGLE_QUOTED_STRING COLON NULL_LITERAL { ctx.openObject(); ctx.addMember($1); }
    | SINGLE_QUOTED_STRING COLON DOUBLE_QUOTED_STRING { ctx.openObject(); ctx.addStringMember($1, $3); }
    | SINGLE_QUOTED_STRING COLON SINGLE_QUOTED_STRING { ctx.openObject(); ctx.addStringMember($1, $3); }
    | SINGLE_QUOTED_STRING COLON object { JSONObject inner = ctx.closeObject(); ctx.openObject(); ctx.addMember($1, std::move(inner)); }
    | SINGLE_QUOTED_STRING COLON array { JSONArray inner = ctx.closeArray(); ctx.openObject(); ctx.addMember($1, std::move(inner)); }
    | members COMMA DOUBLE_QUOTED_STRING COLON INTEGER { ctx.addMember($3, $5); }
    | members COMMA DOUBLE_QUOTED_STRING COLON FLOAT { ctx.addMember($3, $5); }
    | members COMMA DOUBLE_QUOTED_STRING COLON BOOLEAN { ctx.addMember($3, $5); }
    | members COMMA DOUBLE_QUOTED_STRING COLON NULL_LITERAL { ctx.addMember($3); }
    | members COMMA DOUBLE_QUOTED_STRING COLON DOUBLE_QUOTED_STRING { ctx.addStringMember($3, $5); }
    | members COMMA DOUBLE_QUOTED_STRING COLON SINGLE_QUOTED_STRING { ctx.addStringMember($3, $5); }
    | members COMMA DOUBLE_QUOTED_STRING COLON object { ctx.addMember($3, ctx.closeObject()); }
    | members COMMA DOUBLE_QUOTED_STRING COLON array { ctx.addMember($3, ctx.closeArray()); }
    | members COMMA SINGLE_QUOTED_STRING COLON INTEGER { ctx.addMember($3, $5); }
    | members COMMA SINGLE_QUOTED_STRING COLON FLOAT { ctx.addMember($3, $5); }
    | members COMMA SINGLE_QUOTED_STRING COLON BOOLEAN { ctx.addMember($3, $5); }
    | members COMMA SINGLE_QUOTED_STRING COLON NULL_LITERAL { ctx.addMember($3); }
    | members COMMA SINGLE_QUOTED_STRING COLON DOUBLE_QUOTED_STRING { ctx.addStringMember($3, $5); }
    | members COMMA SINGLE_QUOTED_STRING COLON SINGLE_QUOTED_STRING { ctx.addStringMember($3, $5); }
    | members COMMA SINGLE_QUOTED_STRING COLON object { ctx.addMember($3, ctx.closeObject()); }
    | members COMMA SINGLE_QUOTED_STRING COLON array { ctx.addMember($3, ctx.closeArray()); }
    ;

array
    : LEFT_BRACKET elements RIGHT_BRACKET
    ;

elements
    : %empty { ctx.openArray(); }
    | INTEGER { ctx.openArray(); ctx.addElement($1); }
    | FLOAT { ctx.openArray(); ctx.addElement($1); }
    | BOOLEAN { ctx.openArray(); ctx.addElement($1); }
    | NULL_LITERAL { ctx.openArray(); ctx.addElement(); }
    | DOUBLE_QUOTED_STRING { ctx.openArray(); ctx.addStringElement($1); }
    | SINGLE_QUOTED_STRING { ctx.openArray(); ctx.addStringElement($1); }
    | object { JSONObject inner = ctx.closeObject(); ctx.openArray(); ctx.addElement(std::move(inner)); }
    | array { JSONArray inner = ctx.closeArray(); ctx.openArray(); ctx.addElement(std::move(inner)); }
    | elements COMMA INTEGER { ctx.addElement($3); }
    | elements COMMA FLOAT { ctx.addElement($3); }
    | elements COMMA BOOLEAN { ctx.addElement($3); }
    | elements COMMA NULL_LITERAL { ctx.addElement(); }
    | elements COMMA DOUBLE_QUOTED_STRING { ctx.addStringElement($3); }
    | elements COMMA SINGLE_QUOTED_STRING { ctx.addStringElement($3); }
    | elements COMMA object { ctx.addElement(ctx.closeObject()); }
    | elements COMMA array { ctx.addElement(ctx.closeArray()); }
    ;

%%
