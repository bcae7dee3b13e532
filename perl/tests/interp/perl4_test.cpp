// A script in the product's Perl 4 style runs as it did.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "run_perl.h"

namespace {

// greet.pl is written under lib alone, not beside old.pl, so the require finds it through the
// PRIVLIB value and not through the "." entry of @INC.
TEST(Perl4Style, ScriptRunsWithLibrariesFromPrivlib) {
  perltest::Workspace ws;
  mkdir(ws.path("lib").c_str(), 0755);
  // The closing "1;" gives require the true value it demands of a file; without it the script
  // would die at its first statement.
  ws.write("lib/greet.pl",
           "sub greet {\n"
           "    local($whom) = @_;\n"
           "    print \"hello $whom\\n\";\n"
           "}\n"
           "1;\n");
  // The value's data carries its own terminating NUL, added by hand because the length of a
  // std::string does not count one.
  ws.set_machine_value("SOFTWARE\\Norvane\\Perl\\4.036\\Parameters", "PRIVLIB", 1, ws.path("lib") + '\0');
  // Each print pins one piece of the expected text. Splitting a:b:c gives three elements, so $#f
  // is 2 and $f[1] is b. The picture line holds two fields of four columns with a space between: n
  // is padded on its right and 12 on its left, which puts six spaces between them. The last line
  // needs $LoginName, which the script never sets, to be non-empty and equal to getlogin.
  ws.write("old.pl",
           "require \"greet.pl\";\n"
           "do 'greet.pl' || die \"no greet\";\n"
           "die \"too old\\n\" if $] < 4.036;\n"
           "sub add { local($a, $b) = @_; $a + $b; }\n"
           "print &add(2, 3), \"\\n\";\n"
           "&greet('world');\n"
           "@list = (3, 1, 2);\n"
           "print join(',', sort @list), \"\\n\";\n"
           "$_ = 'a:b:c';\n"
           "@f = split(/:/);\n"
           "print \"$#f $f[1]\\n\";\n"
           "%h = ('k', 'v');\n"
           "while (($k, $v) = each %h) { print \"$k=$v\\n\"; }\n"
           "printf(\"%s-%03d\\n\", 'x', 7);\n"
           "open(OUT, \">out.txt\") || die \"can't write: $!\\n\";\n"
           "print OUT \"line 1\\nline 2\\n\";\n"
           "close(OUT);\n"
           "open(IN, 'out.txt') || die \"can't read: $!\\n\";\n"
           "@lines = <IN>;\n"
           "close(IN);\n"
           "print scalar(@lines), \" lines\\n\";\n"
           "$name = 'n'; $value = 12;\n"
           "format STDOUT =\n"
           "@<<< @>>>\n"
           "$name, $value\n"
           ".\n"
           "write;\n"
           "print \"user known\\n\" if $LoginName ne '' && $LoginName eq getlogin;\n");
  perltest::Outcome run = ws.perl("perl old.pl");
  EXPECT_EQ(run.out, "5\nhello world\n1,2,3\n2 b\nk=v\nx-007\n2 lines\nn      12\nuser known\n") << run.err;
  EXPECT_EQ(run.exit_code, 0);
}

// Constructs of Perl 4 scripts that the Perl 5 core refuses, and the
// look-alikes that must stay as they are.
TEST(Perl4Style, ConstructsThePerl5CoreRefuses) {
  // what serves as the trace label, script is the whole program, and out is its complete standard
  // output, compared exactly.
  struct Case {
    const char* what;
    const char* script;
    const char* out;
  };
  // The outputs are chosen so that a wrong parse shows. 3 * do two() + 1 is 7 when the call is a
  // term, but would be 9 if "+ 1" were taken into the call. In the nested call the inner one
  // yields "P 2", which the outer one prints after its own P and 1. defined(@a) means "has
  // elements" here: it turns back to 0 after @a = (), hence 010.
  const Case cases[] = {
      {"do NAME(LIST) calls the subroutine", "sub add { local($a, $b) = @_; $a + $b; }\nprint do add(4, 5), \"\\n\";\n",
       "9\n"},
      {"the call is a term", "sub two { 2 }\nprint 3 * do two() + 1, \"\\n\";\n", "7\n"},
      {"in the current package, across lines",
       "package P;\nsub who { \"P @_\" }\nprint do who(1,\n  do who(2)), \"\\n\";\n", "P 1 P 2\n"},
      {"a package-qualified name, both separators",
       "package P;\nsub g { \"g@_\" }\npackage main;\nprint do P::g(1), do P'g(2), \"\\n\";\n", "g1g2\n"},
      {"in conditions and statement modifiers",
       "sub f { $_[0] }\nif (do f(1)) { print 'a' } unless (do f(0)) { print 'b' }\n"
       "print 'c' if do f(1);\n$i = 0; $i++ while do f($i < 3); print $i;\n"
       "print do f(0) || 'd', do f(1) ? 'e' : 'x', \"\\n\";\n",
       "abc3de\n"},
      {"the list and scalar context of the call",
       "sub f { wantarray ? 'list' : 'scalar' }\n$s = do f(); @l = do f(); print \"$s @l\\n\";\n",
       "scalar list\n"},
      {"do BLOCK", "$x = do { 1; 7 }; print \"$x\\n\";\n", "7\n"},
      {"do BLOCK while", "$i = 0; do { $i++ } while ($i < 3); print \"$i\\n\";\n", "3\n"},
      {"pod, a format's picture line and a substitution's replacement",
       "\n=pod\n\ndo foo(1)\n\n=cut\n\nformat STDOUT =\ndo foo(2) @<\n$x\n.\n"
       "$x = 3; write;\n$_ = 'x'; s/x/do foo(3)/; print \"$_\\n\";\n",
       "do foo(2) 3\ndo foo(3)\n"},
      {"do with a file name", "print do 'part.pl', \"\\n\"; $f = 'part.pl'; print do $f, \"\\n\";\n",
       "part\n5\npart\n5\n"},
      {"strings, comments and here-documents",
       "print \"do foo(1)\\n\"; # do foo(2)\n$s = 'do bar(3)'; print \"$s\\n\";\nprint <<END;\ndo baz(4)\nEND\n",
       "do foo(1)\ndo bar(3)\ndo baz(4)\n"},
      {"defined(@array)", "print defined(@a) ? 1 : 0; push(@a, 1); print defined(@a) ? 1 : 0;\n"
                          "@a = (); print defined(@a) ? 1 : 0, \"\\n\";\n",
       "010\n"},
      {"defined @array without parentheses and of a reference",
       "$r = [1]; print defined @a ? 1 : 0, defined(@$r) ? 1 : 0; push @a, 1; print defined @a ? 1 : 0;\n"
       "my @m; print defined(@m) ? 1 : 0, \"\\n\";\n",
       "0110\n"},
      {"defined(%hash)", "print defined(%h) ? 1 : 0; $h{'k'} = 1; print defined %h ? 1 : 0;\n"
                         "undef %h; print defined(%h) ? 1 : 0, \"\\n\";\n",
       "010\n"},
      {"defined of a scalar and a subroutine", "print defined($x) ? 1 : 0; $x = 0; print defined($x) ? 1 : 0;\n"
                                               "sub s {} print defined(&s) ? 1 : 0, \"\\n\";\n",
       "011\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A workspace per case keeps files such as part.pl and p4.pl from carrying over into the next
    // one.
    perltest::Workspace ws;
    // Running the file prints "part", and its last expression hands 5 back to do, so each do in
    // the file-name case yields both lines.
    ws.write("part.pl", "print \"part\\n\";\n5;\n");
    ws.write("p4.pl", c.script);
    perltest::Outcome run = ws.perl("perl p4.pl");
    EXPECT_EQ(run.out, c.out);
    // Standard error must stay empty too, so a construct that works but draws a warning still
    // fails its case.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 0);
  }
}

}  // namespace
