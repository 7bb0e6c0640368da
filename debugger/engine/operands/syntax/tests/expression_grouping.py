# Prints each condition read from standard input (one a line, in Python's
# spelling) as its parse tree: "(op left right)", AND and OR folded to the
# left as the debugger's parser links them.
import ast
import sys


def show(node):
    if isinstance(node, ast.BoolOp):
        op = 'AND' if isinstance(node.op, ast.And) else 'OR'
        out = show(node.values[0])
        for value in node.values[1:]:
            out = '(%s %s %s)' % (op, out, show(value))
        return out
    if isinstance(node, ast.Compare):
        op = '=' if isinstance(node.ops[0], ast.Eq) else 'NOT='
        return '(%s %s %s)' % (op, show(node.left), show(node.comparators[0]))
    if isinstance(node, ast.Name):
        return node.id
    if isinstance(node, ast.Constant):
        return str(node.value)
    raise ValueError(ast.dump(node))


for line in sys.stdin:
    print(show(ast.parse(line.strip(), mode='eval').body))
