// The lexicon's side of kep99's import, through the lexicon package's own
// library (the Polish dictionary of the morfologik stemming package).
//
//   java -cp CLASSPATH Lexicon dump            all (form, lemma, tag) triples
//   java -cp CLASSPATH Lexicon lookup          the lexicon's lookup of words
//
// dump writes one triple a line, form TAB lemma TAB tag, in UTF-8; a tag
// field that joins several tags with '+' is written as one line per tag.
// A progress line goes to standard error every million entries.
//
// lookup reads words, one a line (UTF-8), and writes one line for each:
// the word, then TAB lemma TAB tag for every interpretation the lexicon
// gives to the word exactly as given (no other spelling is tried), each
// (lemma, tag) once, the lemma as the lexicon writes it.

import java.io.BufferedOutputStream;
import java.io.BufferedReader;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.InputStreamReader;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.LinkedHashSet;
import java.util.Set;
import morfologik.stemming.WordData;
import morfologik.stemming.polish.PolishStemmer;

public final class Lexicon {
  public static void main(String[] args) throws Exception {
    if (args.length != 1 || !(args[0].equals("dump") || args[0].equals("lookup"))) {
      System.err.println("usage: Lexicon dump | Lexicon lookup");
      System.exit(2);
    }
    PrintStream out = new PrintStream(
        new BufferedOutputStream(new FileOutputStream(FileDescriptor.out), 1 << 20), false, "UTF-8");
    PolishStemmer stemmer = new PolishStemmer();
    if (args[0].equals("dump")) {
      dump(stemmer, out);
    } else {
      lookup(stemmer, out);
    }
    out.flush();
    if (out.checkError()) {
      System.err.println("Lexicon: writing failed");
      System.exit(1);
    }
  }

  private static void dump(PolishStemmer stemmer, PrintStream out) {
    long entries = 0;
    long triples = 0;
    for (WordData w : stemmer) {
      String form = w.getWord().toString();
      String lemma = w.getStem().toString();
      for (String tag : w.getTag().toString().split("\\+")) {
        if (tag.isEmpty()) continue;
        out.append(form).append('\t').append(lemma).append('\t').append(tag).append('\n');
        ++triples;
      }
      if (++entries % 1000000 == 0) System.err.println("  " + entries + " entries, " + triples + " triples");
    }
    System.err.println("  " + entries + " entries, " + triples + " triples");
  }

  private static void lookup(PolishStemmer stemmer, PrintStream out) throws Exception {
    BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
    for (String word; (word = in.readLine()) != null; ) {
      Set<String> pairs = new LinkedHashSet<>();
      for (WordData w : stemmer.lookup(word)) {
        String lemma = w.getStem().toString();
        for (String tag : w.getTag().toString().split("\\+")) {
          if (!tag.isEmpty()) pairs.add(lemma + "\t" + tag);
        }
      }
      out.append(word);
      for (String p : pairs) out.append('\t').append(p);
      out.append('\n');
    }
  }
}
