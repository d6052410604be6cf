#!/usr/bin/perl
# The damages of the matrix (damaged_data.sh) that follow a document's
# markup rather than its bytes. A number's place is its element's name, its
# attribute (with a style property's name: "div@style.margin"), and which
# number of that value it is, from 0 ("layer@placement:2"); numbers in
# comments, in text and in "#" colours have none.
#
#   document_damage.pl places FILE        every place once, in the order met
#   document_damage.pl set FILE PLACE TEXT puts TEXT at PLACE:
#     ELEMENT@ATTRIBUTE     the whole value, in every such element;
#     ELEMENT@*             every number of every such element;
#     ELEMENT@ATTRIBUTE:N   the number at that place in the first element
#                           that has it, and nothing else
#   document_damage.pl colour FILE TEXT   TEXT in place of every colour: each
#                           "#" colour, and each value of three or four
#                           numbers named as a colour ("glowcolour",
#                           "shadow-colour:...")
#   document_damage.pl closetag FILE      the first closing tag misnamed
#                           ("</cursor>" becomes "</cursorx>")
#   document_damage.pl nulpage FILE       a font's first page name begun
#                           with eight NUL bytes
# Edits the file in place; a damage that finds nothing to change fails.
use strict;
use warnings;

my ($mode, $file, @args) = @ARGV;
open(my $in, '<:raw', $file) or die "$file: $!\n";
my $text = do { local $/; <$in> };
close $in;

# A number standing alone: not a digit of a name ("stick-1") or of a "#"
# colour.
my $number = qr/(?<![\w.#-])-?\d+(?:\.\d+)?(?![\w.])/;

# Calls $visit->(element, attribute, property, value, offset of the value)
# for every attribute of every tag, and for each ";" part of it that names
# a property ("font-size:24"), with the property and that part's value.
sub each_value {
    my ($visit) = @_;
    while ($text =~ /<!--.*?-->|<[?!].*?>|<([A-Za-z_][\w:.-]*)((?:[^>"]|"[^"]*")*)>/gs) {
        next unless defined $1;
        my ($element, $attributes, $at) = ($1, $2, $-[2]);
        while ($attributes =~ /([\w:.-]+)\s*=\s*"([^"]*)"/g) {
            my ($attribute, $value, $value_at) = ($1, $2, $at + $-[2]);
            $visit->($element, $attribute, '', $value, $value_at);
            my $part_at = 0;
            for my $part (split /;/, $value, -1) {
                if ($part =~ /^(\s*([\w-]+)\s*:\s*)/) {
                    $visit->($element, $attribute, $2, substr($part, length $1), $value_at + $part_at + length $1);
                }
                $part_at += length($part) + 1;
            }
        }
    }
}

# Calls $visit->(place, offset, length) for every number, in order.
sub each_number {
    my ($visit) = @_;
    each_value(sub {
        my ($element, $attribute, $property, $value, $at) = @_;
        # A value of properties is met again part by part.
        return if $property eq '' && $value =~ /^\s*[\w-]+\s*:/;
        my $n = 0;
        while ($value =~ /$number/g) {
            my $place = "$element\@$attribute" . ($property eq '' ? '' : ".$property") . ":$n";
            $visit->($place, $at + $-[0], $+[0] - $-[0]);
            $n++;
        }
    });
}

# Replaces the given spans ([offset, length, text]) and writes the file.
sub write_edits {
    my @edits = sort { $b->[0] <=> $a->[0] } @_;
    die "$file: nothing to damage\n" unless @edits;
    substr($text, $_->[0], $_->[1]) = $_->[2] for @edits;
    open(my $out, '>:raw', "$file.new") or die "$file.new: $!\n";
    print $out $text;
    close $out or die "$file.new: $!\n";
    rename("$file.new", $file) or die "$file: $!\n";
}

if ($mode eq 'places') {
    my %seen;
    each_number(sub { print "$_[0]\n" unless $seen{$_[0]}++ });
} elsif ($mode eq 'set') {
    my ($place, $put) = @args;
    my ($element, $attribute, $n) = $place =~ /^([^@]+)@([^:]+)(?::(\d+))?$/ or die "no such damage: $place\n";
    my @edits;
    if (defined $n) {
        each_number(sub { push @edits, [$_[1], $_[2], $put] if !@edits && $_[0] eq $place });
    } elsif ($attribute eq '*') {
        each_number(sub { push @edits, [$_[1], $_[2], $put] if $_[0] =~ /^\Q$element\E@/ });
    } else {
        each_value(sub { push @edits, [$_[4], length $_[3], $put] if $_[0] eq $element && $_[1] eq $attribute && $_[2] eq '' });
    }
    write_edits(@edits);
} elsif ($mode eq 'colour') {
    my ($put) = @args;
    my $list = qr/^\s*-?[\d.]+(?:\s*,\s*-?[\d.]+){2,3}\s*$/;
    my @edits;
    each_value(sub {
        my ($element, $attribute, $property, $value, $at) = @_;
        my $name = $property eq '' ? $attribute : $property;
        if ($name =~ /colou?r/i && $value =~ $list) {
            push @edits, [$at, length $value, $put];
        } elsif ($property eq '') {
            while ($value =~ /#[0-9A-Fa-f]{3,8}(?![\w])/g) { push @edits, [$at + $-[0], $+[0] - $-[0], $put] }
        }
    });
    write_edits(@edits);
} elsif ($mode eq 'closetag') {
    $text =~ m{</([A-Za-z_][\w:.-]*)\s*>} or die "$file: no closing tag\n";
    write_edits([$-[1] + length $1, 0, 'x']);
} elsif ($mode eq 'nulpage') {
    $text =~ /<page\b[^>]*?\bfile="/ or die "$file: no page\n";
    write_edits([$+[0], 0, "\0" x 8]);
} else {
    die "no such damage: $mode\n";
}
