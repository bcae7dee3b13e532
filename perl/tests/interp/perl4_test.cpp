// A script in the product's Perl 4 style runs as it did.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "run_perl.h"

namespace {

TEST(Perl4Style, ScriptRunsWithLibrariesFromPrivlib) {
  perltest::Workspace ws;
  mkdir(ws.path("lib").c_str(), 0755);
  ws.write("lib/greet.pl",
           "sub greet {\n"
           "    local($whom) = @_;\n"
           "    print \"hello $whom\\n\";\n"
           "}\n"
           "1;\n");
  ws.set_machine_value("SOFTWARE\\Norvane\\Perl\\4.036\\Parameters", "PRIVLIB", 1, ws.path("lib") + '\0');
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

}  // namespace
